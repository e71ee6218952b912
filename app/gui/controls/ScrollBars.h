#pragma once

namespace GuiLib {

// Every scrolled window of the process shows its scroll bars for good, as lasting bars that take
// their own room, instead of the toolkit's overlay bars that appear only while the pointer moves
// over them: a list or a page that is cut shows that it scrolls. Called before the window system
// starts; a choice already made in the environment stands.
void useLastingScrollBars();

} // namespace GuiLib
