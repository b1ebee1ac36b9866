// The main scene's two bands as the screen shows them and as their PCX pictures hold them
// (mainscene:: in services/shared_constants.h). The set-up copies the top band's source rows
// 69-123 to screen rows 0-54, and the bottom band's source rows 100-149 from column 4 of screen
// row 351 on, so that each source row's last four columns land at the start of the next screen
// row; screen row 400 is below the visible page.
#pragma once

#include "services/shared_constants.h"
#include "tools/builder/image.h"

namespace builder {

// The bottom band's rows on the visible page: screen rows 351-399.
inline constexpr int kBottomBandVisibleRows = kScreenHeight - mainscene::kBottomBandRow;

// 320 x 55: screen rows 0-54, drawn over the separator line at row 54 where not 0.
Picture TopBandOnScreen(const Picture& source);
Picture TopBandSource(const Picture& onScreen);

// 320 x 49: screen rows 351-399. Columns 0-3 of its first row are not drawn by the band.
Picture BottomBandOnScreen(const Picture& source);
Picture BottomBandSource(const Picture& onScreen);

}  // namespace builder
