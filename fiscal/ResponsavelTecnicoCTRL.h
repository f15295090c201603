#pragma once
// The active technical responsible of the system and the active CSRT code of a state, as the NF-e
// and NFC-e notes carry them; and the ISS service-activity controller, of which the sale-side NF-e
// keeps only the life. Each controller owns a DAO and every object it hands out (freeing the
// controller frees them); a reading answers null on any failure.

#include <QString>
#include <memory>
#include <vector>

#include "fiscal/ResponsavelTecnicoDAO.h"

class TResponsavelTecnicoCTRL {
public:
    explicit TResponsavelTecnicoCTRL(int canal) : dao_(canal) {}
    const TResponsavelTecnico* Retrieve();

private:
    TResponsavelTecnicoDAO dao_;
    std::vector<std::unique_ptr<TResponsavelTecnico>> lista_;
};

class TCSRTCTRL {
public:
    explicit TCSRTCTRL(int canal) : dao_(canal) {}
    const TCSRT* Retrieve(const QString& uf);

private:
    TCSRTDAO dao_;
    std::vector<std::unique_ptr<TCSRT>> lista_;
};

// No operation of the ISS activities is used here: only the objects' life.
class TAtividadesISSDAO {
public:
    explicit TAtividadesISSDAO(int) {}
};

class TAtividadesISSCTRL {
public:
    explicit TAtividadesISSCTRL(int canal) : dao_(std::make_unique<TAtividadesISSDAO>(canal)) {}

private:
    std::unique_ptr<TAtividadesISSDAO> dao_;
};
