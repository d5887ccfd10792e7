#pragma once

// Keeps from assistive technology the caret moves of text fields that do not have the focus, as
// a view's fields make them when it first shows. A screen reader reads its events some time
// after they are sent: a field given the focus meanwhile it took for focused by the caret move,
// and spoke its selection in place of the field's name.

// Installs the filter in front of the platform's accessibility bridge; once is enough.
void installCaretMoveFilter();
