/*
 * Looks pictures up among the embedded PNG files, so number 12 becomes "12.png".
 */
#include "platform/qt/qt_pictures.h"

#include "platform/qt/qt_support.h"

#include <QPixmap>

namespace qtbackend {

QImage PictureById(int resourceId)
{
    return EmbeddedImage(std::to_string(resourceId) + ".png");
}

QIcon ProgramIcon()
{
    // QPixmap, unlike QImage, needs the application object to exist first.
    EnsureApplication();
    return QIcon(QPixmap::fromImage(EmbeddedImage("9001.png")));
}

QImage SplashImage()
{
    return EmbeddedImage("9000.png");
}

} // namespace qtbackend
