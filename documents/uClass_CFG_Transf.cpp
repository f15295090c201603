/*
 * Reads the partrf row for one pair of branches and caches it in registro_. A static column table
 * maps each column to its parameter name, value form and TReg_PARTRF member. Consultar builds its
 * select from that table, binds origin then destination on the object's channel and opens the
 * cursor. Unless the cursor is at end, it fills registro_ through MoveSQLToRecord, which reads by
 * the same table in strict mode.
 */
#include "documents/uClass_CFG_Transf.h"

#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Built once on first use and shared by the select and the read, so the selected columns and the
// member mapping cannot drift apart.
const MapaLinha::Tabela<TReg_PARTRF>& tabela() {
    using E = TReg_PARTRF;
    using F = MapaLinha::Forma;
    static const MapaLinha::Tabela<E> t{"partrf",
                                        {{"trf_fg_orig", "fgorig", F::Inteiro, &E::Origem},
                                         {"trf_fg_dest", "fgdest", F::Inteiro, &E::Destino},
                                         {"trf_empresa", "empresa", F::Texto, &E::Empresa},
                                         {"trf_cod_cliente", "cliente", F::Texto, &E::Cliente},
                                         {"trf_cod_forn", "forn", F::Inteiro, &E::Fornecedor},
                                         {"trf_lp", "lp", F::Inteiro, &E::LP},
                                         {"trf_td", "td", F::Inteiro, &E::TD}}};
    return t;
}

}  // namespace

TClass_CFG_Transf::TClass_CFG_Transf(int canal) : TClass_Base(canal, QStringLiteral("TClass_CFG_Transf")) {}

QString TClass_CFG_Transf::Consultar(TKey_PARTRF chave) {
    return Protege(QStringLiteral("Consultar"), [&]() -> QString {
        if (!Pode_Consultar()) return Status_SemAcessoConsultar();
        // Zero passes both checks; only negative branches are refused. A key of 5→5 gets the
        // equal-branches message before any SQL is sent.
        if (chave.Origem < 0) return QStringLiteral("Falta informar FILIAL ORIGEM");
        if (chave.Destino < 0) return QStringLiteral("Falta informar FILIAL DESTINO");
        if (chave.Origem == chave.Destino)
            return QStringLiteral("Filial Origem : %1 igual Filial Destino : %2")
                .arg(chave.Origem)
                .arg(chave.Destino);
        Envia_SQL(MapaLinha::sqlSelect(tabela(),
                                       QStringLiteral(" where trf_fg_orig=:fgorig and trf_fg_dest=:fgdest")));
        MapaLinha::Valores v(Canal());
        // Bound in placeholder order: fgorig first, then fgdest.
        v.inteiro(chave.Origem);
        v.inteiro(chave.Destino);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // At end registro_ is left as it was, so Get_Registro still returns the previous row.
        if (Exec_SQL(Canal(), EXEC_EOF)) return Status::kEof;
        // Read into a local so that registro_ changes only after a full read; a strict read that
        // raises leaves the old row in place.
        TReg_PARTRF lido;
        MoveSQLToRecord(lido);
        registro_ = lido;
        return QString();
    });
}

void TClass_CFG_Transf::MoveSQLToRecord(TReg_PARTRF& registro) const {
    MapaLinha::le(Canal(), tabela(), registro, MapaLinha::Leitura::Estrita);
}
