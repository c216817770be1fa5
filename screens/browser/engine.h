#pragma once

// The embedded browser's engine (Qt WebView; Qt WebEngine on the desktop), which the
// web page screen's design brings in with the first web page.
namespace BrowserEngine {
// Called before the application object: the engine draws through OpenGL, sharing the
// windows' context. Loads nothing of the engine itself, which would cost the menu
// about 20 MB; the first web page loads it.
void prepare();
} // namespace BrowserEngine
