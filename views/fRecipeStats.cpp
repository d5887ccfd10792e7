#include "fRecipeStats.h"

TRecipeStats::TRecipeStats(TSystemDB &, QWidget *parent)
    : TForm(parent) {
    setObjectName(QStringLiteral("RecipeStats"));
    resize(860, 730);
}
