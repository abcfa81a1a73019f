#include "app/ui/Theme.h"

#include "app/PropertyAssign.h"

namespace norvanta::app {

void Theme::setDark(bool dark) { assignProperty(this, dark_, dark, &Theme::darkChanged); }

}  // namespace norvanta::app
