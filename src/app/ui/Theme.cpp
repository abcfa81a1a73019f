/*
 * Sets dark, the only changeable Theme value; darkChanged refreshes every colour following it.
 */
#include "app/ui/Theme.h"

#include "platform/PropertyAssign.h"

namespace norvanta::app {

void Theme::setDark(bool dark) { platform::assignProperty(this, dark_, dark, &Theme::darkChanged); }

}  // namespace norvanta::app
