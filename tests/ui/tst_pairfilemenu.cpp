// The pair lists' right-click menu on a real main window: opening a pair file
// appends its pairs, a bad one is shown in Swedish with file and line and
// adds nothing, and saving then opening gives back the same pairs.
#include "gui/windows/MainWindow.h"
#include "gui/windows/PairFileMenu.h"
#include "gui/skin/WindowRegistry.h"

#include "core/lists/PairList.h"
#include "core/lists/RowList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs listed(const brisano::PairList& pairs)
{
    Pairs result;
    for (std::int16_t row = 0; row < pairs.words().count(); ++row)
        result.emplace_back(pairs.words().text(row), pairs.replacements().text(row));
    return result;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Accepts the next message box once it shows, and keeps its text.
class MessageBoxCloser
{
public:
    MessageBoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *m_text = box->text();
                box->accept();
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    QString text() const { return *m_text; }

private:
    QTimer m_timer;
    std::shared_ptr<QString> m_text = std::make_shared<QString>();
};

} // namespace

class PairFileMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bothPairListsHaveTheMenu();
    void openingAppendsThePairs();
    void badFileIsNamedWithItsLineAndAddsNothing();
    void savingAndOpeningGivesTheSamePairs();

private:
    MainWindow* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void PairFileMenuTest::init()
{
    m_window = WindowRegistry::show<MainWindow>();
    m_window->pairs().clearPairs();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->path() + u"/ordlista åäö.csv"_s;
    const QString path = m_path;
    m_window->pairFileMenu()->setPathChoosers([path](QWidget*) { return path; },
                                               [path](QWidget*) { return path; });
}

void PairFileMenuTest::cleanup()
{
    m_dir.reset();
}

void PairFileMenuTest::bothPairListsHaveTheMenu()
{
    for (const QString& name : {u"wordList"_s, u"replacementList"_s}) {
        auto* list = m_window->findChild<QListWidget*>(name);
        QVERIFY2(list, qPrintable(name));
        QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
    }
}

void PairFileMenuTest::openingAppendsThePairs()
{
    m_window->pairs().addPair("först", "redan här");
    writeBytes(m_path, "\xEF\xBB\xBFgammal,ny\r\n\"a,b\",\"sa \"\"hej\"\"\"\r\n");
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QCOMPARE(listed(m_window->pairs()),
             (Pairs{{"först", "redan här"}, {"gammal", "ny"}, {"a,b", "sa \"hej\""}}));
}

void PairFileMenuTest::badFileIsNamedWithItsLineAndAddsNothing()
{
    m_window->pairs().addPair("först", "redan här");
    writeBytes(m_path, "a,b\n\nc,d,e\n");
    MessageBoxCloser closer;
    QVERIFY(!m_window->pairFileMenu()->openPairFile());
    QVERIFY2(closer.text().contains(m_path) && closer.text().contains(u"Rad 3"_s), qPrintable(closer.text()));
    QVERIFY(closer.text().contains(u"fler än två fält"_s));
    QCOMPARE(listed(m_window->pairs()), (Pairs{{"först", "redan här"}}));
}

void PairFileMenuTest::savingAndOpeningGivesTheSamePairs()
{
    const Pairs pairs{{"a,b", "\"citat\""}, {" kant ", "rad\r\nslut"}, {"ord", ""}, {"\n", "\r"}, {"å", "ä"}};
    for (const auto& [word, replacement] : pairs)
        m_window->pairs().addPair(word, replacement);
    QVERIFY(m_window->pairFileMenu()->savePairFile());
    QVERIFY(readBytes(m_path).startsWith("\"a,b\",\"\"\"citat\"\"\"\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    m_window->pairs().clearPairs();
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QCOMPARE(listed(m_window->pairs()), pairs);
}

QTEST_MAIN(PairFileMenuTest)
#include "tst_pairfilemenu.moc"
