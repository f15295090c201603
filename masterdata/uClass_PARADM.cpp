/*
 * Maps the paradm and paradm1 columns onto TPARADM and TPARADM1 through MapaLinha tables, so Le
 * reads the current row of a query on a channel into a new record in strict mode. Clone returns a
 * heap copy of the record.
 */
#include "masterdata/uClass_PARADM.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"

namespace {

using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;

// The keys lie in records of their own: read by the tables' own readers.
void leAdm(int canal, const QString& coluna, TPARADM& r) {
    r.Key.CodigoAdm = LeituraCampos::Texto(canal, coluna);
}
void leFilial(int canal, const QString& coluna, TPARADM1& r) {
    r.Key.Filial = LeituraCampos::InteiroPadrao(canal, coluna, 0);
}
void leAdm1(int canal, const QString& coluna, TPARADM1& r) {
    r.Key.Adm.CodigoAdm = LeituraCampos::Texto(canal, coluna);
}

// par_convenio reads as 0 when its text is not a number; the administrator code goes through leAdm
// because it fills the nested key.
const MapaLinha::Tabela<TPARADM> kParadm{
    "paradm",
    {{"par_codigo_adm", "", MapaLinha::Funcoes<TPARADM>{nullptr, leAdm}},
     {"par_descricao", "", Forma::Texto255, &TPARADM::Descricao},
     {"par_webservice", "", Forma::Texto255, &TPARADM::WebService},
     {"par_sistema", "", Forma::Texto255, &TPARADM::Sistema},
     {"par_gerar_xml", "", Forma::Flag01, &TPARADM::GerarXML},
     {"par_convenio", "", Forma::Inteiro, &TPARADM::Convenio, SeNaoNumero{0}}}};

// The branch and the administrator code fill the nested key through reader functions;
// par_cod_acesso falls back to 0 and par_versaoXML to 2 when not a number.
const MapaLinha::Tabela<TPARADM1> kParadm1{
    "paradm1",
    {{"par_fg", "", MapaLinha::Funcoes<TPARADM1>{nullptr, leFilial}},
     {"par_codigo_adm", "", MapaLinha::Funcoes<TPARADM1>{nullptr, leAdm1}},
     {"par_cod_acesso", "", Forma::Inteiro, &TPARADM1::CodAcesso, SeNaoNumero{0}},
     {"par_senha_acesso", "", Forma::Texto255, &TPARADM1::SenhaAcesso},
     {"par_versaoXML", "", Forma::Inteiro, &TPARADM1::VersaoXML, SeNaoNumero{2}}}};

}  // namespace

std::unique_ptr<TPARADM> TPARADM::Clone() const {
    return std::make_unique<TPARADM>(*this);
}

TPARADM TPARADM::Le(int canal) {
    TPARADM r;
    MapaLinha::le(canal, kParadm, r, MapaLinha::Leitura::Estrita);
    return r;
}

std::unique_ptr<TPARADM1> TPARADM1::Clone() const {
    return std::make_unique<TPARADM1>(*this);
}

TPARADM1 TPARADM1::Le(int canal) {
    TPARADM1 r;
    MapaLinha::le(canal, kParadm1, r, MapaLinha::Leitura::Estrita);
    return r;
}
