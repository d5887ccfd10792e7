/*
 * Builds a combo box through TForm::place, prepares it for typed text when asked, and attaches a
 * ListSearch to it.
 */
#include "CatalogueList.h"

#include "views/search/ListSearch.h"
#include "widgets/Form.h"

#include <QComboBox>
#include <QListView>

QComboBox *catalogueList(QWidget *parent, const char *name, QRect box, ListEntry entry) {
    auto *list = TForm::place<QComboBox>(parent, name, box);
    if (entry == ListEntry::Type) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
    }
    // The box is fixed: never measure every item for a size.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // One height for all rows lets the view lay out a long list without measuring each.
    if (auto *view = qobject_cast<QListView *>(list->view()))
        view->setUniformItemSizes(true);
    new ListSearch(list);
    return list;
}
