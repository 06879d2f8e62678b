#pragma once
// Windows of other processes shown inside ours (XEmbed): a game frame's plug adopted by a socket
// of the main window, and given back to the desktop before the socket goes.

#include <gtk/gtk.h>

#include <cstdint>

#include "platform/message_transport.h"

namespace ylcs {

// A socket that stays when the window it holds goes away (a tab whose process died can still
// be closed), and asks for no space of its own.
GtkWidget* NewEmbeddingSocket();
// Adopts the window into the socket; the socket must lie in a realized window.
void EmbedWindow(GtkWidget* socket, WindowId window);
// Whether the widget is a socket holding a window of another process right now.
bool HoldsEmbeddedWindow(GtkWidget* widget);
// Gives the keyboard focus to the window the socket holds (the page of a game tab): its keys go
// there from now on, and it is told it has the focus while our window is active.
void FocusEmbeddedWindow(GtkWidget* socket);
// A top-level window made to be embedded by another process (a game frame's plug).
GtkWidget* NewEmbeddedWindow();
// The colour the X server fills the socket with where the held window does not cover it, and
// while none is held (0xRRGGBB): it shows before any drawing of ours, as during a resize.
void SetEmbeddingBackground(GtkWidget* socket, std::uint32_t rgb);
// Takes the window out of whatever holds it and hides it, so that destroying its socket cannot
// destroy the window of another process with it.
void ReleaseEmbeddedWindow(WindowId window);

}  // namespace ylcs
