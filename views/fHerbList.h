#pragma once

#include "widgets/Form.h"

class TSystemDB;

class THerbList : public TForm {
    Q_OBJECT
public:
    explicit THerbList(TSystemDB &db, QWidget *parent = nullptr);
};
