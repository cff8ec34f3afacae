// The main window's form: the window and every control with its place, texts, styles and the
// handlers of its events. Places are in the control's container: the window's client area, the
// tab control (both pages share its corner) or the group box.
#include "app/main_form.h"

#include <commctrl.h>

#include "app/handlers.h"

namespace {

using rt::ControlKind;
using rt::In;
using rt::OnWindow;
using rt::Row;

// The place on page `page` of the tab control 选择夹1: 0 is the operation page and 1 the settings
// page, in the order of the tab titles given in its row.
constexpr rt::Place Page(int page) { return rt::OnPage("选择夹1", page); }

// The step list's columns as header, width and alignment; the widths add up to 390, which fits
// inside the list's width of 392.
constexpr rt::ListColumn kStepColumns[] = {
    {"编号", 50, LVCFMT_LEFT},   {"名称", 60, LVCFMT_CENTER}, {"类型", 80, LVCFMT_CENTER},
    {"动作", 50, LVCFMT_CENTER}, {"延迟", 50, LVCFMT_CENTER}, {"内容", 100, LVCFMT_CENTER},
};

// The status bar's parts, each a number and a text: a label, then the usage hint (add steps and
// save a scheme on the settings page, then press 开始; Ctrl+Y ends a run at any time).
constexpr rt::StatusPart kStatusParts[] = {
    {50, "状态栏："},
    {500, "建议：先在设置界面添加步骤并保存方案，再回到操作界面点“开始”；按 Ctrl+Y 随时终止。"},
};

// RGB puts red in the low byte and blue in the third, so as COLORREF values kRed is 0x0000FF and
// kBlue is 0xFF0000; both are used as text colours in the rows below.
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xFF);

// Every control, in row order. A row gives kind, name, place and left, top, width, height, then
// optional text, styles and handlers. The name is how the handlers and the runtime reach the
// control, so renaming a row means renaming each of its uses. The row's index also fixes its
// control id, which the test fixture works out as 100 plus the index, so inserting a row moves the
// id of every later row. In Text, a newline separates tab titles and combo box items.
const rt::ControlRow kControls[] = {
    // On the window itself.
    Row(ControlKind::TabControl, "选择夹1", OnWindow(), 0, 0, 600, 440).Text("操作界面\n设置界面"),
    Row(ControlKind::StatusBar, "状态条1", OnWindow(), 0, 448, 594, 20).Parts(kStatusParts),
    Row(ControlKind::Timer, "时钟1", OnWindow(), 475, 124, 24, 32),

    // Operation page.
    Row(ControlKind::PictureBox, "图片框1", Page(0), 4, 22, 56, 35)
        .OnLeftDown(BeginTargetDrag)
        .OnLeftUp(PickTargetWindow),
    Row(ControlKind::EditBox, "地址编辑框", Page(0), 63, 30, 200, 20),
    Row(ControlKind::Button, "按钮7", Page(0), 272, 27, 40, 26).Text("进入").OnClick(NavigateToAddress),
    Row(ControlKind::Button, "按钮1", Page(0), 311, 27, 40, 26).Text("开始").OnClick(StartRun),
    Row(ControlKind::Button, "按钮4", Page(0), 351, 27, 40, 26).Text("暂停").OnClick(PauseRun),
    Row(ControlKind::Button, "按钮5", Page(0), 391, 27, 40, 26).Text("继续").OnClick(ResumeRun),
    Row(ControlKind::Button, "按钮6", Page(0), 431, 27, 40, 26).Text("终止").OnClick(StopRun),
    Row(ControlKind::Button, "按钮2", Page(0), 471, 27, 40, 26).Text("退出").OnClick(ExitProgram),
    Row(ControlKind::Button, "按钮3", Page(0), 511, 27, 40, 26).Text("帮助").OnClick(ShowHelpPage),
    Row(ControlKind::BrowserBox, "彗星网页框", Page(0), 10, 60, 566, 364),

    // Settings page.
    Row(ControlKind::GroupBox, "分组框1", Page(1), 8, 24, 408, 424),
    Row(ControlKind::GroupBox, "分组框2", Page(1), 416, 24, 185, 424),

    // In 分组框1: the step editor, its buttons, the step list and the run log.
    Row(ControlKind::Label, "标签2", In("分组框1"), 3, 10, 40, 24).Text("名称").OnFeedback(StopRunByHotkey),
    Row(ControlKind::EditBox, "编辑框1", In("分组框1"), 42, 12, 60, 20),
    Row(ControlKind::Label, "标签3", In("分组框1"), 106, 10, 40, 24).Text("类型"),
    Row(ControlKind::ComboBox, "组合框1", In("分组框1"), 146, 12, 65, 20).Text("找坐标|点\n找文字|线\n找位图|面"),
    Row(ControlKind::Label, "标签5", In("分组框1"), 210, 10, 40, 24).Text("动作"),
    Row(ControlKind::ComboBox, "组合框2", In("分组框1"), 250, 12, 65, 20).Text("单击\n双击"),
    Row(ControlKind::Button, "打开", In("分组框1"), 321, 11, 40, 25).Text("打开").OnClick(OpenScheme),
    Row(ControlKind::Button, "保存", In("分组框1"), 361, 11, 40, 25).Text("保存").OnClick(SaveScheme),
    Row(ControlKind::Button, "添加", In("分组框1"), 321, 36, 40, 25).Text("添加").OnClick(AddOrUpdateStep),
    Row(ControlKind::Button, "删除", In("分组框1"), 361, 36, 40, 25).Text("删除").OnClick(DeleteStep),
    Row(ControlKind::Label, "标签6", In("分组框1"), 3, 36, 40, 24).Text("延迟"),
    Row(ControlKind::EditBox, "编辑框3", In("分组框1"), 42, 38, 60, 20).Text("1000"),
    Row(ControlKind::Label, "标签4", In("分组框1"), 106, 36, 40, 24).Text("内容"),
    Row(ControlKind::EditBox, "编辑框2", In("分组框1"), 145, 38, 65, 20).OnLeftUp(PromptStepContent),
    Row(ControlKind::Label, "标签1", In("分组框1"), 213, 36, 32, 24).Text("循环"),
    Row(ControlKind::EditBox, "编辑框8", In("分组框1"), 249, 38, 65, 20).Text("1").Style(rt::kCentred),
    Row(ControlKind::ReportList, "超级列表框1", In("分组框1"), 9, 64, 392, 144)
        .Columns(kStepColumns)
        .OnClick(LoadStepIntoEditor),
    Row(ControlKind::EditBox, "编辑框5", In("分组框1"), 9, 213, 392, 200).Style(rt::kMultiLine | rt::kVerticalScroll),
    Row(ControlKind::EditBox, "编辑框4", In("分组框1"), 424, 211, 28, 20).Style(rt::kHidden),

    // In 分组框2: foreground binding, scheduled start, dictionary and picture.
    Row(ControlKind::CheckBox, "选择框_前后台", In("分组框2"), 8, 16, 152, 16).Text("转至前台"),
    Row(ControlKind::CheckBox, "选择框_定时运行", In("分组框2"), 110, 16, 68, 16)
        .Text("定时运行")
        .OnClick(ToggleScheduledStart),
    Row(ControlKind::EditBox, "字库位置", In("分组框2"), 8, 40, 150, 20).Text("找字前须先加载字库!").TextColour(kRed),
    Row(ControlKind::Button, "选择字库", In("分组框2"), 158, 38, 25, 25).Text("…").OnClick(ChooseDictionary),
    Row(ControlKind::EditBox, "编辑框9", In("分组框2"), 8, 68, 175, 20).TextColour(kBlue),
    Row(ControlKind::EditBox, "编辑框6", In("分组框2"), 8, 94, 175, 20).TextColour(kRed),
    Row(ControlKind::Label, "标签7", In("分组框2"), 8, 128, 175, 16).Text("剩余时间：未选定时！").Style(rt::kLeftAligned),
    Row(ControlKind::Timer, "时钟3", In("分组框2"), 142, 120, 32, 32).OnClick(CheckScheduledStart),
    Row(ControlKind::EditBox, "编辑框7", In("分组框2"), 8, 157, 175, 125)
        .Text("文本输入...")
        .Style(rt::kMultiLine | rt::kVerticalScroll | rt::kHorizontalScroll),
    Row(ControlKind::PictureBox, "图片框2", In("分组框2"), 8, 288, 175, 125)
        .Style(rt::kSunkenBorder | rt::kWhiteBackground | rt::kStretch)
        .OnLeftDown(ChooseCurrentPicture),
    Row(ControlKind::BalloonTip, "气球提示框1", In("分组框2"), 194, 4, 48, 24),
};

}  // namespace

// The title, a window width of 607 and height of 500, then the created, about-to-be-destroyed and
// size-changed handlers, and the rows with their count. The count is worked out from the array's
// size, so it follows any added or removed row: the 45 rows give 45, and the controls get ids 100
// to 144.
const rt::Form mainWindowForm = {
    "Ostrel网Tarvo辅助工具 By Vandry",
    607,
    500,
    SetUpMainWindow,
    ReleasePluginOnClose,
    LayOutMainWindow,
    kControls,
    sizeof kControls / sizeof kControls[0],
};
