#pragma once
// Whether a branch talks to the Orizon benefit programme through its web service (table
// orizon_comunicacao, kind 1): the record, its data-access object and controller, and the question
// the benefit-programme bridge asks.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct TOrizonComunicacao {
    std::int32_t Filial = 0;  // orz_fg
    std::int32_t Tipo = 0;    // orz_tipo; 1 web service
};

class TOrizonDAO {
public:
    explicit TOrizonDAO(int canal) : canal_(canal) {}
    std::unique_ptr<TOrizonComunicacao> getTabela(int filial);
    std::unique_ptr<TOrizonComunicacao> TableToObject_Comunicacao();

private:
    int canal_;
};

class TOrizonCTRL {
public:
    explicit TOrizonCTRL(int canal) : dao_(canal) {}
    // The branch's record, null without one; the controller keeps it.
    const TOrizonComunicacao* GetOrizonComunicacao(int filial);

private:
    TOrizonDAO dao_;
    std::vector<std::unique_ptr<TOrizonComunicacao>> registros_;
};

class TClassPBM_OrizonJSON {
public:
    explicit TClassPBM_OrizonJSON(int canal);
    bool isOrizonWS(int filial);

private:
    TOrizonCTRL ctrl_;
};
