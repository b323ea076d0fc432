#pragma once

#include "core/lamps.h"

#include <QImage>

class TImage;

// A transport picture from the program's resources, as a 32-bit bitmap the lamps paint into.
QImage LoadTransportPicture(const char *name);
// Paints a glyph's lamp into the picture, lit or black; a visible picture shows it at once.
void PaintLamp(TImage *image, lamps::Glyph glyph, bool lit);
