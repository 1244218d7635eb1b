#pragma once
#include "data/TBufferedDataSet.h"

// Counts what a grid's model hears from a data set: resets, and every other call.
struct RecordCalls : RecordObserver {
    int resets = 0, others = 0;
    void RecordsAboutToBeReset() override { }
    void RecordsReset() override { ++resets; }
    void RecordAboutToBeInserted(int) override { ++others; }
    void RecordInserted() override { }
    void RecordAboutToBeRemoved(int) override { ++others; }
    void RecordRemoved() override { }
    void RecordChanged(int) override { ++others; }
};
