#pragma once

// The embedded browser's engine (Qt WebEngine), which the web page screen's design brings
// in: ahead of the first web page, on a screen that offers one, or with it.
namespace BrowserEngine {
// Called before the application object: the engine draws through OpenGL, sharing the
// windows' context. Loads nothing of the engine itself, which would cost the menu
// about 20 MB.
void prepare();
} // namespace BrowserEngine
