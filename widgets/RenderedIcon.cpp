/*
 * An icon engine that looks for a stored picture of the requested size and otherwise renders the
 * SVG. Painting goes through pixmap(), which tries the store only for the normal mode and off
 * state. Each engine keeps the results of its own lookups, and a clone shares just the path and
 * starts with none.
 */
#include "RenderedIcon.h"

#include "Rendering.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <map>
#include <utility>

namespace {

class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(const QString &path)
        : m_path(path)
        , m_vectors(path) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        if (mode == QIcon::Normal && state == QIcon::Off) {
            const QImage &stored = rendering(size);
            if (!stored.isNull())
                return QPixmap::fromImage(stored);
        }
        // The size is already in device pixels, so the vectors are asked for at ratio 1.
        return m_vectors.pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // A 24 x 24 rectangle at a ratio of 1.5 asks for 36 x 36 pixels, which are then drawn into
        // the original rectangle.
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return m_vectors.actualSize(size, mode, state);
    }
    QIconEngine *clone() const override { return new RenderedIconEngine(m_path); }
    QString iconName() override { return m_path; }
    QString key() const override { return QStringLiteral("RenderedIconEngine"); }

private:
    // The rendering for a request of size pixels, or a null image; each size is looked up once.
    const QImage &rendering(QSize size) {
        const std::pair key{size.width(), size.height()};
        auto found = m_renderings.find(key);
        // A null image is stored as well, so a size without a rendering does not go back to the
        // resources.
        if (found == m_renderings.end())
            found = m_renderings.emplace(key, loadRendering(renderingPath(m_path, size))).first;
        return found->second;
    }

    QString m_path;
    QIcon m_vectors;
    std::map<std::pair<int, int>, QImage> m_renderings;
};

} // namespace

QIcon renderedIcon(const QString &svgPath) {
    // The icon takes ownership of the engine.
    return QIcon(new RenderedIconEngine(svgPath));
}

QString renderingPath(const QString &svgPath, QSize size) {
    const QString own = renderingPath(svgPath);
    if (own.isEmpty())
        return {};
    return own + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
}
