#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;
class QWizardPage;

// The wizard's pages as their forms lay them out. Built in a unit of its own: the forms'
// generated namespace "Ui" and the UI service's function Ui() cannot meet in one unit.
struct ExchangeWizardPages {
    QWizardPage* source = nullptr;
    QComboBox* cb_Format = nullptr;
    QLineEdit* ed_File = nullptr;
    QPushButton* btn_Browse = nullptr;
    QGroupBox* gb_Profile = nullptr;
    QPushButton *btn_LoadSpec = nullptr, *btn_SaveSpec = nullptr, *btn_DeleteSpec = nullptr;

    QWizardPage* options = nullptr;
    QComboBox *cb_Delimiter = nullptr, *cb_Quote = nullptr, *cb_Encoding = nullptr;
    QCheckBox* cb_HeaderLine = nullptr;
    QLabel* l_Preview = nullptr;
    QTableWidget* tw_Preview = nullptr;

    QWizardPage* run = nullptr;
    QLabel *l_Summary = nullptr, *l_Result = nullptr;
    QProgressBar* pb_Progress = nullptr;
};

ExchangeWizardPages CreateExchangeWizardPages(QWidget* parent);
