#pragma once
// What the engine asks about the screen it draws for.
namespace platform {

// Bits per pixel of the primary screen (24 when there is none, as in tests
// without a display).
int ScreenBitsPerPixel();

}  // namespace platform
