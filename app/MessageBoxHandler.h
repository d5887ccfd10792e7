#pragma once

#include <QString>

// Shows every reported failure in an error message box captioned with title, with the failure's
// detail as the box's informative text. A failure reported while a box is open waits for it and
// is shown next.
void installMessageBoxHandler(const QString &title);
