// Pictures of the slide show: JPEG files decoded with libjpeg-turbo, Windows bitmaps through Qt.
// A file that cannot be decoded gives a null image; the caller then keeps what it showed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace discmenu {

// Decodes JPEG data into an RGB32 image. Damaged headers, data that ends before the picture
// does, 12-bit samples and anything else the library refuses give a null image; the library
// never prints and never ends the program.
QImage DecodeJpeg(const QByteArray& data);

// A picture file by its extension (".bmp"; ".jpg" or ".jpeg", without regard to case). Only a
// regular file is read, so an entry that is a folder, a FIFO or a device gives a null image
// without blocking; so does any other extension.
QImage LoadSlidePicture(const QString& nativePath);

}  // namespace discmenu
