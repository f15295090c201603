#pragma once
// The document silo's data access: it only keeps its query channel.

#include <QString>

class TSiloDigitalDAO {
public:
    explicit TSiloDigitalDAO(int canal) : canal_(canal) {}
    int Canal() const { return canal_; }

private:
    int canal_;
    QString sql_;
};
