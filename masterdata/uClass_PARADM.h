#pragma once
// Rows of the card-administrator parameters (paradm, and paradm1 per branch) and the lines of a
// partial card-service cancellation, as they pass between the code that reads them and the
// transfer screen.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"

class TKeyPARADM {
public:
    QString CodigoAdm;  // par_codigo_adm
};

class TPARADM {
public:
    TKeyPARADM Key;
    QString Descricao;          // par_descricao
    QString WebService;         // par_webservice
    QString Sistema;            // par_sistema
    bool GerarXML = false;      // par_gerar_xml, "1" true
    std::int32_t Convenio = 0;  // par_convenio

    std::unique_ptr<TPARADM> Clone() const;
    // The current row of a paradm query on the channel.
    static TPARADM Le(int canal);
};

class TKeyPARADM1 {
public:
    std::int32_t Filial = 0;  // par_fg
    TKeyPARADM Adm;           // par_codigo_adm
};

class TPARADM1 {
public:
    TKeyPARADM1 Key;
    std::int32_t CodAcesso = 0;  // par_cod_acesso
    QString SenhaAcesso;         // par_senha_acesso
    std::int32_t VersaoXML = 2;  // par_versaoXML; 2 when empty or not a number

    std::unique_ptr<TPARADM1> Clone() const;
    static TPARADM1 Le(int canal);
};

// One product line of a partial cancellation.
class TLcCancProd {
public:
    QString CodProduto;
    Currency ValorUnitario;
    std::int32_t Quantidade = 0;
};
