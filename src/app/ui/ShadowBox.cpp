#include "app/ui/ShadowBox.h"

#include "platform/PropertyAssign.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace norvanta::app {

namespace {

// Everything a shadow's pixels depend on.
struct ShadowKey {
    qreal width, height, margin, radius, offsetX, offsetY, cornerRadius;
    QRgb color;
    bool operator==(const ShadowKey& other) const {
        return std::tie(width, height, margin, radius, offsetX, offsetY, cornerRadius, color) ==
               std::tie(other.width, other.height, other.margin, other.radius, other.offsetX, other.offsetY,
                        other.cornerRadius, other.color);
    }
};

size_t qHash(const ShadowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.width, key.height, key.margin, key.radius, key.offsetX, key.offsetY, key.cornerRadius,
                      key.color);
}

// Blur sums: whole numbers up to 255 x (2r + 1)^6, which a double holds exactly for any radius a
// screen uses (r up to 230), and converts to a shade without an integer conversion.
using Sum = double;
using Plane = std::unique_ptr<Sum[]>;

// Three box blurs of half-width r along the rows, then three along the columns, over a w x h plane
// with zero outside it. Blurs along different axes commute, so this is the same as three rounds of
// one pass each way. The sums are kept whole (never divided), so the result is the exact blur times
// (2r + 1)^6.
void boxBlur(Plane& plane, int w, int h, int r) {
    if (r <= 0) return;
    const auto width = static_cast<std::size_t>(w);
    const auto height = static_cast<std::size_t>(h);
    auto row = [width](Plane& p, int y) { return &p[static_cast<std::size_t>(y) * width]; };
    std::vector<Sum> line(width);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            Sum* in = row(plane, y);
            // Sample i sums [i - r, i + r]: nothing leaves the window before i = r, and nothing
            // enters it after i = w - r - 2; in between both ends move with every step.
            Sum sum = 0;
            for (int i = 0; i <= r && i < w; ++i) sum += in[i];
            const int grow = std::min(r, w);
            const int slide = std::max(grow, w - r - 1);
            int i = 0;
            for (; i < grow; ++i) {
                line[static_cast<std::size_t>(i)] = sum;
                if (i + r + 1 < w) sum += in[i + r + 1];
            }
            for (; i < slide; ++i) {
                line[static_cast<std::size_t>(i)] = sum;
                sum += in[i + r + 1];
                sum -= in[i - r];
            }
            for (; i < w; ++i) {
                line[static_cast<std::size_t>(i)] = sum;
                if (i + r + 1 < w) sum += in[i + r + 1];
                sum -= in[i - r];
            }
            std::copy(line.begin(), line.end(), in);
        }
    }
    // Columns run side by side, a row at a time, so the plane is read in the order it lies in memory.
    auto out = std::make_unique_for_overwrite<Sum[]>(width * height);
    std::vector<Sum> sums(width);
    for (int pass = 0; pass < 3; ++pass) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y <= r && y < h; ++y) {
            const Sum* in = row(plane, y);
            for (std::size_t x = 0; x < width; ++x) sums[x] += in[x];
        }
        for (int y = 0; y < h; ++y) {
            std::copy(sums.begin(), sums.end(), row(out, y));
            if (y + r + 1 < h) {
                const Sum* in = row(plane, y + r + 1);
                for (std::size_t x = 0; x < width; ++x) sums[x] += in[x];
            }
            if (y - r >= 0) {
                const Sum* in = row(plane, y - r);
                for (std::size_t x = 0; x < width; ++x) sums[x] -= in[x];
            }
        }
        plane.swap(out);
    }
}

// Along one axis: the silhouette's straight middle, where every line is the same, is drawn and
// blurred only as far as the blur can tell lines apart. The small image keeps three of those equal
// lines from `first` on; the middle one stands for `stretched` lines of the whole shadow. Its
// neighbours being equal to it, a filtered (smooth) stretch of that one line shows nothing else.
struct Band {
    int first = 0;
    int stretched = 0;  // none: the small image is the whole shadow along this axis
    // Lines of the whole shadow that the small image does not hold.
    int saved() const { return stretched > 0 ? stretched - 1 : 0; }
};

Band band(qreal shapeStart, qreal shapeLength, qreal corner, int reach) {
    // Whole pixels that lie in the straight part, away from both rounded ends.
    const int straightFirst = static_cast<int>(std::ceil(shapeStart + corner));
    const int straightLast = static_cast<int>(std::floor(shapeStart + shapeLength - corner)) - 1;
    // Lines [keptFirst, keptLast] are all alike.
    const int keptFirst = straightFirst + reach;
    const int keptLast = straightLast - reach;
    if (keptLast - keptFirst < 3) return {};
    return {keptFirst, keptLast - keptFirst - 1};
}

// One of the (up to) three pieces along an axis: whole-shadow lines [at, at + length) drawn from
// small-image lines [from, from + fromLength).
struct Piece {
    int at, length, from, fromLength;
};

std::vector<Piece> pieces(const Band& b, int whole) {
    if (b.stretched == 0) return {{0, whole, 0, whole}};
    const int head = b.first + 1;
    const int tail = head + b.stretched;
    return {{0, head, 0, head}, {head, b.stretched, head, 1}, {tail, whole - tail, head + 1, whole - tail}};
}

// A shadow in a form that costs little whatever its size: the small image and where its middle
// lines are stretched.
struct NinePatch {
    QImage image;
    Band x, y;
    int width = 0, height = 0;  // of the whole shadow, in pixels
};

NinePatch renderShadow(const ShadowKey& key) {
    const int w = static_cast<int>(std::ceil(key.width));
    const int h = static_cast<int>(std::ceil(key.height));
    const qreal m = key.margin;
    const QRectF shape(m + key.offsetX, m + key.offsetY, key.width - 2 * m, key.height - 2 * m);
    const qreal corner = std::min(key.cornerRadius, std::min(shape.width(), shape.height()) / 2);

    // Three box blurs of this width give a Gaussian of standard deviation radius / 2.
    const double sigma = key.radius / 2.0;
    const int box = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    const int reach = 3 * box + 1;
    const Band bx = band(shape.x(), shape.width(), corner, reach);
    const Band by = band(shape.y(), shape.height(), corner, reach);
    const int sw = w - bx.saved();
    const int sh = h - by.saved();

    QImage silhouette(sw, sh, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape.adjusted(0, 0, -bx.saved(), -by.saved()), corner, corner);
        p.fillPath(path, Qt::white);
    }
    auto alpha = std::make_unique_for_overwrite<Sum[]>(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    for (int y = 0; y < sh; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(silhouette.constScanLine(y));
        Sum* out = &alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw)];
        for (int x = 0; x < sw; ++x) out[x] = static_cast<Sum>(qAlpha(line[x]));
    }
    boxBlur(alpha, sw, sh, box);

    // The blurred coverage, from 0 to `whole`, scales the colour's own alpha.
    const QColor color = QColor::fromRgba(key.color);
    const double span = 2.0 * box + 1.0;
    const double whole = 255.0 * std::pow(span, 6);
    const double toAlpha = color.alpha() / whole;
    std::array<QRgb, 256> shade{};
    for (int a = 0; a < 256; ++a)
        shade[static_cast<std::size_t>(a)] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
    QImage small(sw, sh, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < sh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        const Sum* in = &alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw)];
        for (int x = 0; x < sw; ++x) {
            const auto a = static_cast<std::size_t>(in[x] * toAlpha + 0.5);
            line[x] = shade[std::min<std::size_t>(a, 255)];
        }
    }
    return {small, bx, by, w, h};
}

// Shadows made so far, shared by every item that shows the same one (the cards of a list, a screen
// made again). Bounded by their size in KiB; the scene graph may ask from its render thread.
NinePatch cachedShadow(const ShadowKey& key) {
    static std::mutex mutex;
    static QCache<ShadowKey, NinePatch> cache(4 * 1024);
    {
        std::lock_guard lock(mutex);
        if (const NinePatch* found = cache.object(key)) return *found;
    }
    NinePatch made = renderShadow(key);
    std::lock_guard lock(mutex);
    cache.insert(key, new NinePatch(made), std::max<qsizetype>(1, made.image.sizeInBytes() / 1024));
    return made;
}

// Calls `draw(target, source)` for each of the nine pieces, in item coordinates and small-image
// pixels.
template <typename Draw>
void forEachPiece(const NinePatch& patch, Draw draw) {
    for (const Piece& row : pieces(patch.y, patch.height)) {
        for (const Piece& column : pieces(patch.x, patch.width)) {
            if (row.length <= 0 || column.length <= 0) continue;
            draw(QRectF(column.at, row.at, column.length, row.length),
                 QRectF(column.from, row.from, column.fromLength, row.fromLength));
        }
    }
}

// The scene graph's form of a shadow: one small texture, drawn by nine image nodes beneath this one.
class ShadowNode : public QSGNode {
public:
    ShadowNode() = default;
    ShadowNode(const ShadowNode&) = delete;
    ShadowNode& operator=(const ShadowNode&) = delete;
    // The pieces go before the texture they draw.
    ~ShadowNode() override {
        while (QSGNode* piece = firstChild()) {
            removeChildNode(piece);
            delete piece;
        }
    }

    ShadowKey key{};
    qint64 image = 0;  // the cache key of the image the texture holds
    std::unique_ptr<QSGTexture> texture;
};

}  // namespace

ShadowBox::ShadowBox(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    // The shadow lies around and below the shape; it must never cover it.
    setZ(-1);
}

qreal ShadowBox::margin() const { return std::ceil(radius_ * 1.5) + std::max(std::abs(offsetX_), std::abs(offsetY_)); }

void ShadowBox::invalidate() {
    emit changed();
    update();
}

void ShadowBox::setColor(const QColor& color) {
    if (platform::assignProperty(this, color_, color)) invalidate();
}

void ShadowBox::setRadius(qreal radius) {
    if (platform::assignProperty(this, radius_, radius)) invalidate();
}

void ShadowBox::setOffsetX(qreal offset) {
    if (platform::assignProperty(this, offsetX_, offset)) invalidate();
}

void ShadowBox::setOffsetY(qreal offset) {
    if (platform::assignProperty(this, offsetY_, offset)) invalidate();
}

void ShadowBox::setCornerRadius(qreal radius) {
    if (platform::assignProperty(this, cornerRadius_, radius)) invalidate();
}

void ShadowBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

namespace {

// The shadow an item of this size and these properties shows, or nothing to show.
std::optional<ShadowKey> shadowOf(const ShadowBox& box) {
    const QColor color = box.color();
    if (color.alpha() == 0 || box.width() <= 0 || box.height() <= 0) return std::nullopt;
    // The item is the shape's area grown by the margin on every side (see the layout's anchors),
    // and the shape sits at the margin.
    const qreal m = box.margin();
    if (box.width() - 2 * m <= 0 || box.height() - 2 * m <= 0) return std::nullopt;
    return ShadowKey{box.width(), box.height(), m, box.radius(), box.offsetX(), box.offsetY(), box.cornerRadius(),
                     color.rgba()};
}

}  // namespace

void ShadowBox::paint(QPainter* painter) const {
    const std::optional<ShadowKey> key = shadowOf(*this);
    if (!key) return;
    const NinePatch patch = cachedShadow(*key);
    forEachPiece(patch, [&](const QRectF& target, const QRectF& source) {
        painter->drawImage(target, patch.image, source);
    });
}

QSGNode* ShadowBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const std::optional<ShadowKey> key = shadowOf(*this);
    if (!key) {
        delete old;
        return nullptr;
    }
    auto* kept = static_cast<ShadowNode*>(old);
    if (kept && kept->key == *key) return kept;
    // A changed shadow gets a node of its own: the software renderer places pieces added beneath a
    // node it already knows without the item's position.
    auto* node = new ShadowNode;
    node->key = *key;
    const NinePatch patch = cachedShadow(*key);
    if (kept && kept->image == patch.image.cacheKey()) {
        node->texture = std::move(kept->texture);
    } else {
        node->texture.reset(window()->createTextureFromImage(patch.image));
    }
    node->image = patch.image.cacheKey();
    delete kept;
    forEachPiece(patch, [&](const QRectF& target, const QRectF& source) {
        QSGImageNode* piece = window()->createImageNode();
        piece->setTexture(node->texture.get());
        piece->setOwnsTexture(false);
        piece->setFiltering(QSGTexture::Linear);
        piece->setRect(target);
        piece->setSourceRect(source);
        node->appendChildNode(piece);
    });
    return node;
}

}  // namespace norvanta::app
