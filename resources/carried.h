// Identifiers of the components that the program carries inside its own file, as language-neutral
// RCDATA resources (resources/carried.rc). Read by the resource compiler and by C++ alike: macros only.
#pragma once

#define IDR_PLUGIN_IMAGE 3001   /* dm.dll, the automation plugin */
#define IDR_SKIN_LIBRARY 3002   /* SkinH_EL.dll, the skin library */
#define IDR_START_PICTURE 3003  /* start_picture.jpg */
#define IDR_TARGET_CURSOR 3004  /* target.cur */
#define IDR_SKIN_BASE 3100      /* skin number n (1 to 87) is IDR_SKIN_BASE + n */
#define CARRIED_SKIN_COUNT 87
