#pragma once

#include "widgets/Form.h"

class TSystemDB;

class TRecipeStats : public TForm {
    Q_OBJECT
public:
    explicit TRecipeStats(TSystemDB &db, QWidget *parent = nullptr);
};
