#pragma once

// The main window: three view buttons on the left and the content panel on the right, which
// hosts one view at a time. Each view is created on first use and then only hidden and shown.

#include "widgets/Form.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QScrollArea;
class QTabWidget;
class TOrvexImageButton;
class TSystemDB;

class TMain : public TForm {
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);

    // The data module the show handler loads; it exists before the window is first shown.
    void setSystemDB(TSystemDB &db) { m_db = &db; }

    QString CurrentView;

    void bRecipeStatsClick();
    void bIngredientsClick();
    void bCalculateClick();

    // The view of that name ("RecipeStats", "HerbList", "Calculate"), or nullptr before its
    // first opening.
    TForm *view(const QString &name) const;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ViewSlot {
        const char *name;
        std::function<TForm *(TSystemDB &)> create;
        QPointer<TForm> view;
    };

    void LoadIngredients();
    void CloseCurrentView();
    void openView(ViewSlot &slot);
    void layoutPage();

    TSystemDB *m_db = nullptr;
    bool m_centred = false;
    std::array<ViewSlot, 3> m_views;

    QTabWidget *oPage;
    QWidget *oSystemData;
    QLabel *Image1;
    TOrvexImageButton *bRecipeStats;
    TOrvexImageButton *bIngredients;
    TOrvexImageButton *bCalculate;
    QScrollArea *oTest;
    QWidget *oSystemForms;
};
