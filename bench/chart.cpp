// Paints bench/results/results.csv as a PNG: one panel per workload, one bar per
// contender, bar length on a log scale of the median wall time, so the floor, the core
// and the peers can be compared at a glance.
//
// usage: bench_chart <results.csv> <chart.png>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns benchmark results into one picture in three passes. The rows are read and grouped by
// workload, then measured to fix the image height and one time axis shared by all panels, and only
// then painted from top to bottom. The measuring must come first because an image cannot grow
// while it is painted, and a common axis is what makes bars in different panels comparable. A row
// without a positive time stays out of the axis and shows its status text instead of a bar.
struct Row {
    QString contender;
    double seconds = 0;
    QString peakMiB;
    QString status;
};

QColor colourFor(const QString& contender)
{
    if (contender.startsWith(QLatin1String("brisano")))
        return QColor(0x1f, 0x77, 0xb4);
    if (contender.startsWith(QLatin1String("floor")))
        return QColor(0x7f, 0x7f, 0x7f);
    if (contender == QLatin1String("cp -r"))
        return QColor(0xbc, 0xbd, 0x22);
    return QColor(0xd6, 0x27, 0x28);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, as Qt picks its platform plugin there;
    // text drawing needs that object, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_chart <results.csv> <chart.png>\n");
        return 2;
    }
    QFile csv(QString::fromLocal8Bit(argv[1]));
    if (!csv.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bench_chart: cannot read %s\n", argv[1]);
        return 1;
    }
    // workload,contender,median_s,reps,x_floor,x_fastest_peer,peak_mib,status
    QMap<QString, QList<Row>> panels;
    // QMap iterates in key order, so this list keeps the workloads in the order the file first
    // names them.
    QStringList order;
    QTextStream in(&csv);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(','));
        // The highest field read below is f[7], so shorter lines, blank ones included, are
        // skipped.
        if (f.size() < 8)
            continue;
        if (!panels.contains(f[0]))
            order << f[0];
        panels[f[0]].append({f[1], f[2].toDouble(), f[6], f[7]});
    }

    constexpr int width = 1200, barHeight = 22, gap = 6, labelWidth = 250, valueWidth = 230;
    // Must cover what the painting loop adds to y: a panel of 4 rows gets 40 + 4 * 28 + 20 = 172
    // pixels here and uses 34 + 112 + 20 = 166.
    int height = 70;
    for (const QString& w : order)
        height += 40 + int(panels[w].size()) * (barHeight + gap) + 20;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(font);

    double lo = 1e9, hi = 0;
    for (const auto& rows : panels)
        for (const Row& r : rows)
            if (r.seconds > 0) {
                lo = std::min(lo, r.seconds);
                hi = std::max(hi, r.seconds);
            }
    // The axis is widened to whole decades: times from 0.03 to 4.2 s give -2 and 1, so 0.01 to 10
    // s. Without any positive time it runs from 0.01 to 1 s.
    const double logLo = std::floor(std::log10(lo > 0 && lo < 1e9 ? lo : 0.01));
    const double logHi = std::ceil(std::log10(hi > 0 ? hi : 1));
    const int plotWidth = width - labelWidth - valueWidth - 20;
    // Needs s > 0 for the logarithm. On an axis from 0.01 to 10 s, 0.1 s lies a third of the way
    // along 700 pixels, at 250 + 233 = 483. The max avoids dividing by zero when every time is the
    // same power of ten.
    auto xOf = [&](double s) {
        return labelWidth + int((std::log10(s) - logLo) / std::max(1.0, logHi - logLo) * plotWidth);
    };

    QFont title = font;
    title.setPointSize(13);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 8, width, 30), Qt::AlignCenter,
               QStringLiteral("Median wall time, log scale (lower is better)"));
    p.setFont(font);

    int y = 50;
    for (const QString& w : order) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(10, y, width, 30), Qt::AlignLeft | Qt::AlignVCenter, w);
        p.setFont(font);
        y += 34;
        // decade grid lines
        const int rowsHeight = int(panels[w].size()) * (barHeight + gap);
        // Drawn before the bars, so that the bars cover the lines.
        for (double d = logLo; d <= logHi; d += 1) {
            const int x = xOf(std::pow(10.0, d));
            p.setPen(QColor(0xdd, 0xdd, 0xdd));
            p.drawLine(x, y - 4, x, y + rowsHeight);
            p.setPen(QColor(0x66, 0x66, 0x66));
            p.drawText(QRect(x - 40, y + rowsHeight, 80, 16), Qt::AlignCenter,
                       QString::number(std::pow(10.0, d)) + QStringLiteral(" s"));
        }
        for (const Row& r : panels[w]) {
            p.setPen(Qt::black);
            p.drawText(QRect(10, y, labelWidth - 16, barHeight), Qt::AlignRight | Qt::AlignVCenter,
                       r.contender);
            if (r.seconds > 0) {
                const int x1 = xOf(r.seconds);
                // At least 2 pixels wide, so a time at the very start of the axis still shows.
                p.fillRect(QRect(labelWidth, y, std::max(2, x1 - labelWidth), barHeight),
                           colourFor(r.contender));
                QString label = QString::number(r.seconds, 'f', 3) + QStringLiteral(" s, ") +
                                r.peakMiB + QStringLiteral(" MiB");
                if (r.status != QLatin1String("ok"))
                    label += QStringLiteral("  [") + r.status + QStringLiteral("]");
                p.drawText(QRect(x1 + 6, y, valueWidth + plotWidth, barHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, label);
            } else {
                p.drawText(QRect(labelWidth + 6, y, plotWidth, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           r.status);
            }
            y += barHeight + gap;
        }
        y += 20;
    }
    // The painter must let go of the image before it is saved.
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "bench_chart: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
