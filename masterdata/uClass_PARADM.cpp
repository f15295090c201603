#include "masterdata/uClass_PARADM.h"

#include "framework/LeituraCampos.h"

std::unique_ptr<TPARADM> TPARADM::Clone() const {
    return std::make_unique<TPARADM>(*this);
}

TPARADM TPARADM::Le(int canal) {
    using namespace LeituraCampos;
    TPARADM r;
    r.Key.CodigoAdm = Texto(canal, QStringLiteral("par_codigo_adm"));
    r.Descricao = Texto(canal, QStringLiteral("par_descricao"));
    r.WebService = Texto(canal, QStringLiteral("par_webservice"));
    r.Sistema = Texto(canal, QStringLiteral("par_sistema"));
    r.GerarXML = Flag(canal, QStringLiteral("par_gerar_xml"));
    r.Convenio = InteiroPadrao(canal, QStringLiteral("par_convenio"), 0);
    return r;
}

std::unique_ptr<TPARADM1> TPARADM1::Clone() const {
    return std::make_unique<TPARADM1>(*this);
}

TPARADM1 TPARADM1::Le(int canal) {
    using namespace LeituraCampos;
    TPARADM1 r;
    r.Key.Filial = InteiroPadrao(canal, QStringLiteral("par_fg"), 0);
    r.Key.Adm.CodigoAdm = Texto(canal, QStringLiteral("par_codigo_adm"));
    r.CodAcesso = InteiroPadrao(canal, QStringLiteral("par_cod_acesso"), 0);
    r.SenhaAcesso = Texto(canal, QStringLiteral("par_senha_acesso"));
    r.VersaoXML = InteiroPadrao(canal, QStringLiteral("par_versaoXML"), 2);
    return r;
}
