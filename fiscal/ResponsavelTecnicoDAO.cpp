/*
 * Reads the first active row of resptecnico, or of csrtuf for a state, through the host's SQL
 * channel, and maps its columns onto the record with the MapaLinha tables. Retrieve sends the
 * statement, binds the parameters in order and opens the cursor. It returns null on an empty
 * result or on any std::exception. The TableTo methods read the row the cursor is on, so they need
 * an opened, non-empty cursor.
 */
#include "fiscal/ResponsavelTecnicoDAO.h"

#include "fiscal/SegredosFiscais.h"
#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

using Forma = MapaLinha::Forma;
using MapaLinha::SeNaoNumero;

const MapaLinha::Tabela<TResponsavelTecnico> kResponsavelTecnico{
    "resptecnico",
    {{"rt_id", "id", Forma::Inteiro, &TResponsavelTecnico::ID, SeNaoNumero{0}},
     {"rt_cnpj", "cnpj", Forma::Texto, &TResponsavelTecnico::CNPJ},
     {"rt_contato", "contato", Forma::Texto, &TResponsavelTecnico::Contato},
     {"rt_email", "email", Forma::Texto, &TResponsavelTecnico::Email},
     {"rt_telefone", "telefone", Forma::Texto, &TResponsavelTecnico::Telefone},
     {"rt_situacao", "situacao", Forma::Inteiro, &TResponsavelTecnico::Situacao, SeNaoNumero{0}}}};

// The code as stored, enciphered.
const MapaLinha::Tabela<TCSRT> kCSRT{
    "csrtuf",
    {{"csrt_uf", "uf", Forma::Texto, &TCSRT::UF},
     {"csrt_id", "id", Forma::Inteiro, &TCSRT::ID, SeNaoNumero{0}},
     {"csrt_codigo", "codigo", Forma::Texto, &TCSRT::Codigo},
     {"csrt_situacao", "situacao", Forma::Inteiro, &TCSRT::Situacao, SeNaoNumero{0}}}};

}  // namespace

std::unique_ptr<TResponsavelTecnico> TResponsavelTecnicoDAO::Retrieve() {
    try {
        sql_ = QStringLiteral("select * from resptecnico where rt_situacao = :situacao order by rt_id");
        Envia_SQL(sql_);
        // Binds 0 to :situacao, the active situation.
        MapaLinha::Valores(canal_).inteiro(0);
        Exec_SQL(canal_, EXEC_ABRIR);
        // The rows are ordered by id, so when several rows are active the lowest id is the one
        // read.
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToResponsavelTecnico();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TResponsavelTecnico> TResponsavelTecnicoDAO::TableToResponsavelTecnico() {
    return Protege_Generico(QStringLiteral("TResponsavelTecnicoDAO"), "TableToResponsavelTecnico", [&] {
        auto r = std::make_unique<TResponsavelTecnico>();
        MapaLinha::le(canal_, kResponsavelTecnico, *r, MapaLinha::Leitura::Branda);
        return r;
    });
}

std::unique_ptr<TCSRT> TCSRTDAO::Retrieve(const QString& uf) {
    try {
        sql_ = QStringLiteral(
            "select * from csrtuf where csrt_uf = :uf and csrt_situacao = :situacao order by csrt_id");
        Envia_SQL(sql_);
        MapaLinha::Valores v(canal_);
        // Parameters are bound in the order their placeholders appear: the state first, then
        // situation 0 (active).
        v.texto(uf);
        v.inteiro(0);
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        return TableToCSRT();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<TCSRT> TCSRTDAO::TableToCSRT() {
    return Protege_Generico(QStringLiteral("TCSRTDAO"), "TableToCSRT", [&] {
        auto r = std::make_unique<TCSRT>();
        MapaLinha::le(canal_, kCSRT, *r, MapaLinha::Leitura::Branda);
        // The stored code is deciphered with the CSRT seed before the object is returned, so
        // callers receive it plain.
        r->SetCodigo(Criptografa_Condicional(r->Codigo, kSementeCSRT, false));
        return r;
    });
}
