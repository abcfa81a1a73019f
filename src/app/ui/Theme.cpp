#include "app/ui/Theme.h"

namespace norvanta::app {

void Theme::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit darkChanged();
}

}  // namespace norvanta::app
