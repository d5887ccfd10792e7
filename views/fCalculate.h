#pragma once

#include "widgets/Form.h"

class TSystemDB;

class TCalculate : public TForm {
    Q_OBJECT
public:
    explicit TCalculate(TSystemDB &db, QWidget *parent = nullptr);
};
