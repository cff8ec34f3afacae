// The main window's own size-changed handler: the tab control fills the client area and the
// browser box keeps 20 pixels less than the client width and ends 10 pixels above the status bar.
#include "app/handlers.h"
#include "runtime/forms.h"

void LayOutMainWindow() {
  rt::WriteWidth("选择夹1", rt::GetClientWidth());
  rt::WriteHeight("选择夹1", rt::GetClientHeight());
  rt::WriteWidth("彗星网页框", rt::GetClientWidth() - 20);
  rt::WriteHeight("彗星网页框", rt::ReadTop("状态条1") - 10 - rt::ReadTop("彗星网页框"));
}
