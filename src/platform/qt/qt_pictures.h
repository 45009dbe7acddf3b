#pragma once
// Pictures of the program as Qt images: by resource number (the message pictures) or by file name.
#include <QIcon>
#include <QImage>

#include <string>

namespace qtbackend {

// The picture with a resource number; a null image when the program has none with that number.
QImage PictureById(int resourceId);

// The program icon and the splash picture.
QIcon ProgramIcon();
QImage SplashImage();

} // namespace qtbackend

using qtbackend::PictureById;
