// Drives the program's own objects through a whole session in each working folder given on the
// command line: start-up (which loads Herbs.csv), every view, every control of every view (each
// grid scrolled and browsed, each drop-down list through its entries, each spin edit at 0 and at
// other values, each button), redraws, and the views' close buttons. Failures are recorded and
// printed instead of shown. tst_nowrite.sh runs it under strace to check that nothing is written.
//
// Usage: tst_nowrite_driver FOLDER=EXPECT...; EXPECT is "ok" (no failure at start-up) or a text
// the start-up failure must contain. Exits non-zero when an expectation is not met.
// tst_nowrite_driver --save FOLDER PATH: starts in FOLDER, chooses a recipe and saves it as PATH
// through Save As and its dialog, as a user does; exits non-zero when that fails.

#include "FailureRecorder.h"
#include "app/SessionEnvironment.h"
#include "app/fMain.h"
#include "data/dSystemDB.h"
#include "widgets/ImageButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Counts {
    int views = 0;
    int grids = 0;
    int lists = 0;
    int spins = 0;
    int buttons = 0;
};

void settle() {
    QApplication::processEvents();
}

void setSpin(QAbstractSpinBox *spin, double value) {
    if (auto *integer = qobject_cast<QSpinBox *>(spin)) {
        integer->setValue(int(value));
    } else {
        // The floating-point spin edit takes typed text, as a user enters it.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QString::number(value));
        QTest::keyClick(spin, Qt::Key_Enter);
    }
}

// Scrolls a grid to its end and back and moves its current row with the keys.
void browse(QAbstractItemView *grid) {
    grid->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End,
                              Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Home}) {
        QTest::keyClick(grid, key);
        settle();
    }
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    settle();
    grid->verticalScrollBar()->setValue(0);
    settle();
}

// Every control of one shown view, twice: once with all spin edits at 0 (the tools' fault cases),
// once with distinct values; the close button last.
void exercise(QWidget *view, Counts &counts) {
    ++counts.views;
    const auto grids = view->findChildren<QAbstractItemView *>();
    const auto lists = view->findChildren<QComboBox *>();
    const auto spins = view->findChildren<QAbstractSpinBox *>();
    QList<QAbstractButton *> buttons;
    QAbstractButton *close = nullptr;
    for (QAbstractButton *b : view->findChildren<QAbstractButton *>()) {
        if (b->objectName() == QLatin1String("bClose"))
            close = b;
        else if (!qobject_cast<QAbstractSpinBox *>(b->parentWidget()))
            buttons.append(b);
    }

    for (int pass = 0; pass < 2; ++pass) {
        for (QAbstractItemView *grid : grids) {
            // A drop-down list's popup is an item view too; it is driven through its list.
            if (!grid->isVisible())
                continue;
            browse(grid);
            ++counts.grids;
        }
        for (int i = 0; i < lists.size(); ++i) {
            QComboBox *list = lists[i];
            for (int entry = -1; entry < std::min(list->count(), 4); ++entry) {
                list->setCurrentIndex(entry);
                settle();
            }
            list->setCurrentIndex(list->count() > 0 ? (i + pass) % list->count() : -1);
            ++counts.lists;
        }
        for (int i = 0; i < spins.size(); ++i) {
            setSpin(spins[i], pass == 0 ? 0.0 : 3.0 * (i + 1) + 0.5 * i);
            ++counts.spins;
        }
        for (QAbstractButton *b : buttons) {
            if (b->isVisible() && b->isEnabled())
                QTest::mouseClick(b, Qt::LeftButton);
            settle();
            ++counts.buttons;
        }
        (void)view->grab();
    }
    if (close) {
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        ++counts.buttons;
    }
}

void clickImageButton(TMain &main, const char *name) {
    if (auto *button = main.findChild<TOrvexImageButton *>(QLatin1String(name)))
        QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// The program's main window over its catalogue, shown.
struct Program {
    Program() {
        main.setSystemDB(db);
        main.show();
        settle();
    }
    TMain main;
    TSystemDB db;
};

// One run of the program in folder; returns whether the start-up outcome was the expected one.
bool session(const QString &folder, const QString &expect, Counts &counts) {
    FailureRecorder recorder;
    const QStringList &failures = recorder.messages;
    QDir::setCurrent(folder);

    bool expected = false;
    {
        Program program;
        TMain &Main = program.main;
        expected = expect == QLatin1String("ok")
                       ? failures.isEmpty()
                       : failures.size() == 1 && failures.front().contains(expect);

        const struct {
            const char *button;
            const char *view;
        } views[] = {{"bRecipeStats", "RecipeStats"},
                     {"bIngredients", "HerbList"},
                     {"bCalculate", "Calculate"}};
        for (int round = 0; round < 2; ++round) {
            for (const auto &v : views) {
                clickImageButton(Main, v.button);
                if (TForm *view = Main.view(QLatin1String(v.view)))
                    exercise(view, counts);
            }
        }
        Main.resize(600, 400);
        settle();
        (void)Main.grab();
    }

    std::printf("%s: %lld failure(s)\n", qPrintable(folder),
                static_cast<long long>(failures.size()));
    for (const QString &f : failures)
        std::printf("  %s\n", qPrintable(f.left(200)));
    return expected;
}

// One run that saves a recipe as path; whether the file holds it.
bool saveSession(const QString &folder, const QString &path) {
    FailureRecorder recorder;
    const QStringList &failures = recorder.messages;
    QDir::setCurrent(folder);
    bool saved = false;
    {
        Program program;
        TMain &Main = program.main;
        clickImageButton(Main, "bRecipeStats");
        if (TForm *view = Main.view(QStringLiteral("RecipeStats")))
            for (QComboBox *list : view->findChildren<QComboBox *>())
                list->setCurrentIndex(std::min(1, list->count() - 1));
        // The dialog is answered as a user types the name.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&path] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        answer.start(10);
        Main.actSaveRecipeAs->trigger();
        QFile file(path);
        saved = Main.recipePath() == path && file.open(QIODevice::ReadOnly) &&
                file.readAll().startsWith("Tavrin recipe 1\nbase 1: 1 ");
    }
    for (const QString &f : failures)
        std::printf("  %s\n", qPrintable(f.left(200)));
    return saved && failures.isEmpty();
}

} // namespace

int main(int argc, char *argv[]) {
    // As the program starts.
    settleSessionEnvironment();
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--save")) {
        const bool saved = saveSession(args[2], args[3]);
        std::printf(saved ? "saved %s\n" : "could not save %s\n", qPrintable(args[3]));
        return saved ? 0 : 1;
    }
    Counts counts;
    bool ok = argc > 1;
    for (const QString &arg : QApplication::arguments().mid(1)) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (!session(arg.left(eq), eq < 0 ? QStringLiteral("ok") : arg.mid(eq + 1), counts)) {
            std::printf("unexpected start-up outcome in %s\n", qPrintable(arg));
            ok = false;
        }
    }
    std::printf("exercised %d view(s), %d grid(s), %d list(s), %d spin edit(s), %d button "
                "click(s)\n",
                counts.views, counts.grids, counts.lists, counts.spins, counts.buttons);
    return ok ? 0 : 1;
}
