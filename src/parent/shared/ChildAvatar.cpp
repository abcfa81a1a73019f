#include "parent/shared/ChildAvatar.h"

#include "app/ui/Colors.h"
#include "records/DisplayValues.h"

#include <QHash>

namespace norvanta::parent {

const std::array<QColor, 6>& avatarPalette() {
    // The shared palette's blue, teal, green and orange, then the platform's own purple and
    // orange (so orange appears twice, in two shades).
    static const std::array<QColor, 6> colors{
        app::palette::brandBlue(),   app::palette::brandTeal(), app::palette::brandGreen(),
        app::palette::brandOrange(), QColor(0xAF, 0x52, 0xDE),  QColor(0xFF, 0x95, 0x00),
    };
    return colors;
}

QColor avatarColor(const std::string& childName) {
    // qHash is seeded per process; its value is unsigned, so every name has an index in 0...5.
    const size_t hash = qHash(QString::fromStdString(childName), qGlobalQHashSeed());
    return avatarPalette()[hash % avatarPalette().size()];
}

QString avatarInitial(const std::string& childName) { return QString::fromStdString(records::initial(childName)); }

}  // namespace norvanta::parent
