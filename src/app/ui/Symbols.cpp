/*
 * Maps the screens' symbol names to code points of the bundled icon font and serves them to QML.
 * The table is a constexpr array that is checked for sorting at compile time, so symbolGlyph can
 * find a name by binary search. Symbols::glyph and rotation both convert the QString and go
 * through symbolGlyph. fontFamily registers the font on its first call and keeps the family in a
 * function-local static. glyph logs unknown names once each, through a mutex-guarded set shared by
 * every call.
 */
#include "app/ui/Symbols.h"

#include "platform/Log.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <string>

namespace norvanta::app {

namespace {

// Sorted by name, so that a lookup is a binary search.
constexpr SymbolGlyph allSymbols[] = {
    {"arrow.clockwise", "refresh", 0xe5d5, 0},
    {"arrow.counterclockwise", "replay", 0xe042, 0},
    {"arrow.right", "arrow_forward", 0xe5c8, 0},
    {"arrow.right.circle.fill", "arrow_circle_right", 0xeaaa, 0},
    {"arrow.right.square", "logout", 0xe9ba, 0},
    {"arrow.triangle.2.circlepath", "sync", 0xe627, 0},
    {"candybarphone", "phone_android", 0xe324, 0},
    {"checkmark", "check", 0xe5ca, 0},
    {"checkmark.circle.fill", "check_circle", 0xe86c, 0},
    {"checkmark.shield", "gpp_good", 0xf013, 0},
    {"checkmark.shield.fill", "verified_user", 0xe8e8, 0},
    {"checkmark.square.fill", "check_box", 0xe834, 0},
    {"chevron.down", "expand_more", 0xe5cf, 0},
    {"chevron.left", "chevron_left", 0xe5cb, 0},
    {"chevron.right", "chevron_right", 0xe5cc, 0},
    // The font has a filled circle with a chevron pointing down only; turned to point right.
    {"chevron.right.circle.fill", "expand_circle_down", 0xe7cd, -90},
    {"circle.lefthalf.fill", "contrast", 0xeb37, 0},
    {"clock", "schedule", 0xe8b5, 0},
    {"clock.fill", "watch_later", 0xe924, 0},
    {"desktopcomputer", "desktop_windows", 0xe30c, 0},
    {"doc.on.doc", "content_copy", 0xe14d, 0},
    {"envelope.badge", "mark_email_unread", 0xf18a, 0},
    {"envelope.fill", "email", 0xe0be, 0},
    {"exclamationmark.circle.fill", "error", 0xe000, 0},
    {"exclamationmark.triangle.fill", "warning", 0xe002, 0},
    {"eye.fill", "visibility", 0xe8f4, 0},
    {"faceid", "face", 0xe87c, 0},
    {"gamecontroller.fill", "sports_esports", 0xea28, 0},
    {"gear", "settings", 0xe8b8, 0},
    {"globe", "language", 0xe894, 0},
    {"house.fill", "home", 0xe88a, 0},
    {"info.circle", "info_outline", 0xe88f, 0},
    {"info.circle.fill", "info", 0xe88e, 0},
    {"ipad", "tablet_mac", 0xe331, 0},
    {"iphone", "phone_iphone", 0xe325, 0},
    {"laptopcomputer", "laptop", 0xe31e, 0},
    {"link.badge.plus", "add_link", 0xe178, 0},
    {"list.number", "format_list_numbered", 0xe242, 0},
    {"list.star", "checklist", 0xe6b1, 0},
    {"lock.fill", "lock", 0xe897, 0},
    {"lock.rotation", "lock_reset", 0xeade, 0},
    {"moon.fill", "dark_mode", 0xe51c, 0},
    {"network", "lan", 0xeb2f, 0},
    {"nosign", "block", 0xe14b, 0},
    {"pencil", "edit", 0xe3c9, 0},
    {"person.2.fill", "people", 0xe7fb, 0},
    {"person.3.fill", "groups", 0xf233, 0},
    {"person.badge.plus", "person_add_alt", 0xea4d, 0},
    {"person.badge.plus.fill", "person_add", 0xe7fe, 0},
    {"person.fill", "person", 0xe7fd, 0},
    {"phone.fill", "phone", 0xe0cd, 0},
    {"plus", "add", 0xe145, 0},
    {"plus.circle.fill", "add_circle", 0xe147, 0},
    {"qrcode", "qr_code", 0xef6b, 0},
    {"qrcode.viewfinder", "qr_code_scanner", 0xf206, 0},
    {"questionmark.circle", "help_outline", 0xe8fd, 0},
    {"server.rack", "dns", 0xe875, 0},
    {"shield.fill", "shield", 0xe9e0, 0},
    {"shield.slash", "remove_moderator", 0xe9d4, 0},
    {"square", "check_box_outline_blank", 0xe835, 0},
    {"sun.max.fill", "light_mode", 0xe518, 0},
    {"touchid", "fingerprint", 0xe90d, 0},
    {"trash", "delete_outline", 0xe92e, 0},
    {"trash.fill", "delete", 0xe872, 0},
    {"tv.fill", "tv", 0xe333, 0},
    {"wand.and.stars", "auto_fix_high", 0xe663, 0},
    {"wifi", "wifi", 0xe63e, 0},
    {"xmark.circle.fill", "cancel", 0xe5c9, 0},
};

// An entry added out of order fails the build instead of silently making lookups miss it. A name
// sorts before its own longer forms, so "arrow.right" comes before "arrow.right.circle.fill".
static_assert(std::is_sorted(std::begin(allSymbols), std::end(allSymbols),
                             [](const SymbolGlyph& a, const SymbolGlyph& b) { return a.name < b.name; }),
              "the symbol table must stay sorted by name");

}  // namespace

std::span<const SymbolGlyph> symbolTable() { return allSymbols; }

std::optional<SymbolGlyph> symbolGlyph(std::string_view name) {
    // lower_bound returns where the name would go, so a missing name needs the equality test that
    // follows. For example, "chevron.up" lands on "circle.lefthalf.fill".
    const auto it = std::lower_bound(std::begin(allSymbols), std::end(allSymbols), name,
                                     [](const SymbolGlyph& entry, std::string_view key) { return entry.name < key; });
    if (it == std::end(allSymbols) || it->name != name) return std::nullopt;
    return *it;
}

QString Symbols::fontFamily() {
    // The lambda runs once, even if calls race. If the font fails to load, the family stays empty
    // for the rest of the process and no retry is made.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(symbolFontResource));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            platform::log("Symbols", "font - the icon font is missing from the resources");
            return QString();
        }
        // If the font file declares several families, only the first is used.
        return families.first();
    }();
    return family;
}

QString Symbols::glyph(const QString& name) const {
    // Controls with an optional symbol pass an empty name when they have none.
    if (name.isEmpty()) return {};
    // An owning std::string is needed because the reported set keeps the key after this call
    // returns.
    const std::string key = name.toStdString();
    if (const auto entry = symbolGlyph(key)) {
        // The code point is copied to a local so that its address can serve as a one-element UCS-4
        // array.
        const char32_t codePoint = entry->codePoint;
        return QString::fromUcs4(&codePoint, 1);
    }
    // The mutex and set are shared by every instance and thread. insert reports true only the
    // first time a name is added, so each distinct unknown name is logged once. The set grows by
    // one entry per such name.
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    if (reported.insert(key).second) platform::log("Symbols", "glyph - no glyph for symbol: " + key);
    return {};
}

// Unknown and empty names get 0 here without being logged. Only glyph reports them.
int Symbols::rotation(const QString& name) const {
    const auto entry = symbolGlyph(name.toStdString());
    return entry ? entry->rotation : 0;
}

}  // namespace norvanta::app
