// Makes a button face from its template when the program is built: fills in each @NAME@ of the
// template with the VALUE given for it, and replaces each <text> element by the outline of its
// text in the font it names, so that drawing the face needs no font. The element's font-family
// is a comma-separated list of which the first installed family is taken; x and y are the
// baseline's anchor, placed by text-anchor (start, middle or end).
// Usage: tavrin_face TEMPLATE OUTPUT [NAME=VALUE ...]

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>

namespace {

// Outlines are taken at this many times the asked size, where the font's coordinates are fine
// enough for three decimals once scaled down.
constexpr int Magnification = 64;

[[noreturn]] void fail(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

QString attribute(const QString &attributes, const QString &name, const QString &fallback = {}) {
    const QRegularExpression pattern(QStringLiteral("(?:^|\\s)%1=\"([^\"]*)\"").arg(name));
    const QRegularExpressionMatch match = pattern.match(attributes);
    if (match.hasMatch())
        return match.captured(1);
    if (fallback.isNull())
        fail(QStringLiteral("a <text> element has no %1").arg(name));
    return fallback;
}

double number(const QString &attributes, const QString &name) {
    bool ok = false;
    const double value = attribute(attributes, name).toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is no number").arg(name));
    return value;
}

QString unescaped(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QFont captionFont(const QString &attributes) {
    const QStringList installed = QFontDatabase::families();
    QString family;
    for (const QString &listed : attribute(attributes, QStringLiteral("font-family")).split(','))
        if (installed.contains(listed.trimmed(), Qt::CaseInsensitive)) {
            family = listed.trimmed();
            break;
        }
    if (family.isEmpty())
        fail(QStringLiteral("none of the fonts %1 is installed")
                 .arg(attribute(attributes, QStringLiteral("font-family"))));
    QFont font(family);
    const double size = number(attributes, QStringLiteral("font-size"));
    font.setPixelSize(static_cast<int>(std::lround(size * Magnification)));
    font.setBold(attribute(attributes, QStringLiteral("font-weight"), QStringLiteral("normal")) ==
                 QLatin1String("bold"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("the font %1 cannot be opened").arg(family));
    return font;
}

// Path data in short relative commands, each point rounded to three decimals and each step taken
// from the rounded point before it, so that the rounding does not add up along a contour.
// Quadratic curves, as glyph outlines are, come back from their cubic form as q commands.
class PathData {
public:
    explicit PathData(const QPainterPath &path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                if (!m_d.isEmpty()) {
                    m_d += 'z'; // which goes back to the contour's start
                    m_command = 'z';
                    m_at = m_contour;
                }
                add('m', {e});
                m_contour = m_at;
            } else if (e.isLineTo()) {
                add('l', {e});
            } else {
                const QPointF start = path.elementAt(i - 1), c1 = path.elementAt(i),
                              c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                const QPointF control = (3 * c1 - start) / 2, back = (3 * c2 - end) / 2;
                if (std::abs(back.x() - control.x()) < 1e-3 &&
                    std::abs(back.y() - control.y()) < 1e-3)
                    add('q', {control, end});
                else
                    add('c', {c1, c2, end});
                i += 2;
            }
        }
        if (!m_d.isEmpty())
            m_d += 'z';
    }
    const QString &text() const { return m_d; }

private:
    static QPointF rounded(QPointF p) {
        return QPointF(std::round(p.x() * 1000) / 1000, std::round(p.y() * 1000) / 1000);
    }
    // Without the zeros that carry nothing: ".5", "-.25", "3".
    static QString number(double v) {
        QString s = QString::number(v, 'f', 3);
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
        if (s == QLatin1String("-0"))
            return QStringLiteral("0");
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
        return s;
    }
    // A command whose points are relative to the current point, the last of them its end; the
    // letter only where it changes.
    void add(char command, std::initializer_list<QPointF> points) {
        bool first = true;
        if (command != m_command || command == 'm') {
            m_d += command;
            m_command = command;
        } else {
            first = false;
        }
        for (const QPointF p : points) {
            const QPointF to = rounded(p) - m_at;
            for (const double v : {to.x(), to.y()}) {
                const QString n = number(v);
                if (!first && !n.startsWith('-'))
                    m_d += ' ';
                m_d += n;
                first = false;
            }
        }
        m_at = rounded(*(points.end() - 1));
    }

    QString m_d;
    char m_command = 0;
    QPointF m_at, m_contour; // the current point, and where its contour started
};

// The <path> element that draws the text of a <text> element.
QString outline(const QString &attributes, const QString &content) {
    const QString words = unescaped(content);
    const QFont font = captionFont(attributes);
    const double advance = QFontMetricsF(font).horizontalAdvance(words) / Magnification;
    const QString anchor =
        attribute(attributes, QStringLiteral("text-anchor"), QStringLiteral("start"));
    const double shift = anchor == QLatin1String("middle") ? advance / 2
                         : anchor == QLatin1String("end")  ? advance
                                                           : 0;
    QPainterPath glyphs;
    glyphs.addText(QPointF(), font, words);
    glyphs = QTransform::fromScale(1.0 / Magnification, 1.0 / Magnification).map(glyphs);
    glyphs.translate(number(attributes, QStringLiteral("x")) - shift,
                     number(attributes, QStringLiteral("y")));
    return QStringLiteral("<path fill=\"%1\" d=\"%2\"/>")
        .arg(attribute(attributes, QStringLiteral("fill"), QStringLiteral("#000000")),
             PathData(glyphs).text());
}

QString face(QString svg, const QStringList &values) {
    for (const QString &value : values) {
        const qsizetype equals = value.indexOf('=');
        if (equals <= 0)
            fail(QStringLiteral("no NAME=VALUE: %1").arg(value));
        svg.replace('@' + value.left(equals) + '@', value.mid(equals + 1));
    }
    const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("@\\w+@")).match(svg);
    if (left.hasMatch())
        fail(QStringLiteral("no value for %1").arg(left.captured()));
    const QRegularExpression text(QStringLiteral("<text\\s([^>]*)>([^<]*)</text>"));
    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &m : text.globalMatch(svg)) {
        out += svg.mid(done, m.capturedStart() - done) + outline(m.captured(1), m.captured(2));
        done = m.capturedEnd();
    }
    return out + svg.mid(done);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fputs("usage: tavrin_face TEMPLATE OUTPUT [NAME=VALUE ...]\n", stderr);
        return 2;
    }
    // The font database needs a GUI application; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    try {
        QFile input(arguments[1]);
        if (!input.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(arguments[1]));
        const QByteArray made = face(QString::fromUtf8(input.readAll()), arguments.mid(3)).toUtf8();
        QFile output(arguments[2]);
        if (!output.open(QIODevice::WriteOnly) || output.write(made) != made.size())
            fail(QStringLiteral("cannot write %1").arg(arguments[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tavrin_face: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
