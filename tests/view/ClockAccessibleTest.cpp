#include "ClockAccessibility.h"
#include "ClockKeyboard.h"
#include "QtPlimbsClockWidget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using qelo::vexo::ClockAccessibility;
using qelo::vexo::ClockKeyboard;
using qelo::vexo::QtPlimbsClockWidget;

namespace {

const QStringList DialNames{"top left dial",    "top dial",    "top right dial",
                            "left dial",        "centre dial", "right dial",
                            "bottom left dial", "bottom dial", "bottom right dial"};
const QStringList PegNames{"top left peg", "top right peg", "bottom left peg", "bottom right peg"};

// What screen readers were told, in order: an event type and the name of what it was about.
QList<QPair<QAccessible::Event, QString>> told;

void Record(QAccessibleEvent* event)
{
    QAccessibleInterface* about = event->accessibleInterface();
    told.append({event->type(), about ? about->text(QAccessible::Name) : QString()});
}

QStringList Told(QAccessible::Event type)
{
    QStringList names;
    for (const auto& [event, name] : told) {
        if (event == type) names << name;
    }
    return names;
}

// A clock as the game window has it, with a button after it in the focus chain.
struct Window {
    QWidget window;
    QtPlimbsClockWidget* clock = new QtPlimbsClockWidget(&window);
    QPushButton* button = new QPushButton("Next", &window);

    Window()
    {
        new ClockAccessibility(clock, new ClockKeyboard(clock));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(clock);
        layout->addWidget(button);
        clock->setFixedSize(300, 300);
        window.show();
        // As a dialog shown in the menu's place holds it: the window itself, not its first child.
        window.setFocus(Qt::OtherFocusReason);
    }

    QAccessibleInterface* Face() const { return QAccessible::queryAccessibleInterface(clock); }
    QAccessibleInterface* Part(const QString& name) const
    {
        QAccessibleInterface* face = Face();
        for (int i = 0; i != face->childCount(); ++i) {
            if (face->child(i)->text(QAccessible::Name) == name) return face->child(i);
        }
        return nullptr;
    }
};

// Qt 6.4 hands a test's handler events only while a screen reader listens; Qt 6.8 always does.
constexpr bool HandlerHearsEvents = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

QString Clock(int reading) { return QString("%1 o'clock").arg(reading == 0 ? 12 : reading); }

}  // namespace

class ClockAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installUpdateHandler(Record); }
    void init() { told.clear(); }
    void treeShowsTheFaceShown_data();
    void treeShowsTheFaceShown();
    void chosenCornerIsTheFocus();
    void changesAreTold_data();
    void changesAreTold();
    void nothingToldWithoutChange();
};

void ClockAccessibleTest::treeShowsTheFaceShown_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::newRow("front") << false;
    QTest::newRow("back") << true;
}

// Every dial's place, reading and rectangle, and every peg's state, as the face shown has them.
void ClockAccessibleTest::treeShowsTheFaceShown()
{
    QFETCH(bool, flipped);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    std::mt19937 engine(48);
    window.clock->Scramble(engine);
    if (flipped) window.clock->Flip();
    const bool front = !flipped;

    QAccessibleInterface* face = window.Face();
    QCOMPARE(face->text(QAccessible::Name), front ? "Front face" : "Back face");
    QVERIFY(face->text(QAccessible::Description).contains("Shift+Space"));
    QCOMPARE(face->childCount(), 13);
    for (int y = 0; y != 3; ++y) {
        for (int x = 0; x != 3; ++x) {
            QAccessibleInterface* dial = face->child(y * 3 + x);
            const int reading = window.clock->GetClock().GetDial(front, x, y);
            QCOMPARE(dial->role(), QAccessible::Dial);
            QCOMPARE(dial->text(QAccessible::Name), DialNames[y * 3 + x]);
            QCOMPARE(dial->valueInterface()->currentValue().toInt(), reading);
            QCOMPARE(dial->valueInterface()->minimumValue().toInt(), 0);
            QCOMPARE(dial->valueInterface()->maximumValue().toInt(), 11);
            QCOMPARE(dial->text(QAccessible::Description), Clock(reading));
            // At 300 x 300 every dial's square lies on whole pixels.
            const QRectF local = window.clock->GetDialRect(x, y);
            const QRect on_screen = dial->rect();
            QCOMPARE(on_screen, QRect(window.clock->mapToGlobal(local.topLeft().toPoint()),
                                      local.size().toSize()));
            QCOMPARE(face->childAt(on_screen.center().x(), on_screen.center().y()), dial);
            QCOMPARE(dial->parent(), face);
            QCOMPARE(face->indexOfChild(dial), y * 3 + x);
            QCOMPARE(dial->state().focusable, x != 1 && y != 1);
        }
    }
    for (int y = 0; y != 2; ++y) {
        for (int x = 0; x != 2; ++x) {
            QAccessibleInterface* peg = face->child(9 + y * 2 + x);
            QCOMPARE(peg->role(), QAccessible::CheckBox);
            QCOMPARE(peg->text(QAccessible::Name), PegNames[y * 2 + x]);
            QVERIFY(peg->state().checkable);
            QCOMPARE(bool(peg->state().checked), window.clock->GetClock().IsPegDown(front, x, y));
            const QPoint centre = peg->rect().center();
            QCOMPARE(face->childAt(centre.x(), centre.y()), peg);
        }
    }
}

// Tab gives the top-left dial the focus; the arrows move it, and each move is told.
void ClockAccessibleTest::chosenCornerIsTheFocus()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    QAccessibleInterface* face = window.Face();
    QCOMPARE(face->focusChild(), nullptr);
    QCoreApplication::processEvents();
    told.clear();  // the window's own focus, as it opened
    QTest::keyClick(&window.window, Qt::Key_Tab);
    QVERIFY(window.clock->hasFocus());
    if (HandlerHearsEvents) {
        QTRY_COMPARE(Told(QAccessible::Focus), (QStringList{"Front face", "top left dial"}));
    }
    QCOMPARE(face->focusChild(), window.Part("top left dial"));
    QVERIFY(window.Part("top left dial")->state().focused);

    const QList<QPair<Qt::Key, QString>> moves{{Qt::Key_Right, "top right dial"},
                                               {Qt::Key_Down, "bottom right dial"},
                                               {Qt::Key_Left, "bottom left dial"},
                                               {Qt::Key_Up, "top left dial"}};
    for (const auto& [key, dial] : moves) {
        told.clear();
        QTest::keyClick(window.clock, key);
        if (HandlerHearsEvents) QTRY_COMPARE(Told(QAccessible::Focus), QStringList{dial});
        QCOMPARE(face->focusChild()->text(QAccessible::Name), dial);
    }
    QTest::keyClick(&window.window, Qt::Key_Tab);
    QCOMPARE(face->focusChild(), nullptr);
    QVERIFY(!window.Part("top left dial")->state().focused);
}

void ClockAccessibleTest::changesAreTold_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a turn with every peg out")
        << Qt::Key_Space << false << DialNames << QStringList() << QStringList();
    QTest::newRow("a peg") << Qt::Key_P << false << QStringList() << QStringList{"top left peg"}
                           << QStringList();
    // A new puzzle's pegs stand out on the front, so the back shows all four pushed in.
    QTest::newRow("Flip") << Qt::Key_unknown << true << QStringList() << PegNames
                          << QStringList{"Back face"};
}

// What changed is told for each dial and peg, and a new face by its name.
void ClockAccessibleTest::changesAreTold()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, flip);
    if (!HandlerHearsEvents) QSKIP("Qt before 6.8 tells a test nothing without a screen reader");
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    QCoreApplication::processEvents();
    told.clear();
    if (key != Qt::Key_unknown) QTest::keyClick(window.clock, key);
    if (flip) window.clock->Flip();
    QTRY_VERIFY(!told.isEmpty());
    QCoreApplication::processEvents();
    QTEST(Told(QAccessible::ValueChanged), "values");
    QTEST(Told(QAccessible::StateChanged), "states");
    QTEST(Told(QAccessible::NameChanged), "names");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QCOMPARE(Told(QAccessible::Announcement).size(), 1);
#endif
}

void ClockAccessibleTest::nothingToldWithoutChange()
{
    if (!HandlerHearsEvents) QSKIP("Qt before 6.8 tells a test nothing without a screen reader");
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    QCoreApplication::processEvents();
    told.clear();
    QTest::mouseClick(window.clock, Qt::LeftButton, {}, QPoint(150, 150));  // the centre dial
    window.clock->update();
    QTest::qWait(50);
    QCOMPARE(Told(QAccessible::ValueChanged), QStringList());
    QCOMPARE(Told(QAccessible::StateChanged), QStringList());
}

QTEST_MAIN(ClockAccessibleTest)
#include "ClockAccessibleTest.moc"
