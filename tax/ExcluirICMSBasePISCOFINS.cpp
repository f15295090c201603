/*
 * Reads the branch's exclusion setting in force on a date, and keeps every result handed out. The
 * DAO query joins the branch regime to its setting rows. A regime that PIS/COFINS treats like
 * Simples Nacional yields nothing; otherwise the first row is mapped through kExclusao. The
 * controller stores each setting in guardados_ and returns a pointer that stays valid until the
 * controller is destroyed.
 */
#include "tax/ExcluirICMSBasePISCOFINS.h"

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "tax/Enquadramento.h"

namespace {

// The exclusion row, read leniently (a date-time that is none as the null one).
using MapaLinha::Forma;
using E = TExcluirICMSBasePISCOFINS;
const MapaLinha::Tabela<E> kExclusao{
    "configexclpiscofins",
    {{"cepc_fg", "", Forma::Inteiro, &E::Filial},
     {"cepc_excluir_icms_base_pis_cofins", "", Forma::Flag01, &E::ExcluirICMS},
     {"cepc_usuario", "", Forma::Texto, &E::Usuario},
     {"cepc_colaborador_liberou", "", Forma::Inteiro, &E::ColaboradorLiberou},
     {"cepc_termo_aceito", "", Forma::Flag01, &E::TermoAceito},
     {"cepc_data_vigencia", "", Forma::DataHora, &E::DataVigencia},
     {"cepc_data_alteracao", "", Forma::DataHora, &E::DataAlteracao}}};

}  // namespace

std::unique_ptr<TExcluirICMSBasePISCOFINS> TExcluirICMSBasePISCOFINSDAO::Retrieve_ExcluirICMS(std::int32_t filial,
                                                                                             const QDate& data) {
    return Protege_Generico(QStringLiteral("TExcluirICMSBasePISCOFINSDAO"), QStringLiteral("Retrieve_ExcluirICMS"), [&]() -> std::unique_ptr<TExcluirICMSBasePISCOFINS> {
        // Every row in force, newest first: the flag of the newest decides (an "on" filter would let
        // an older "on" row outlive a newer "off" one).
        sql_ = QStringLiteral(
            "select scf_enquadramento,configexclpiscofins.* from scfemp inner join configexclpiscofins on "
            "cepc_fg = scf_fg and (cepc_data_vigencia <= :datavigencia or cepc_data_vigencia is null) where "
            "scf_fg = :fg order by cepc_data_vigencia is null, cepc_data_vigencia desc");
        // Ordering on "cepc_data_vigencia is null" puts dated rows first, because false sorts
        // before true, so an undated row is read only when no dated row is in force.
        Envia_SQL(sql_);
        MapaLinha::Valores valores(canal_);
        // Values are bound in placeholder order, date then branch, with the date written as
        // dd/MM/yyyy.
        valores.add(SQL_DATA, data.toString(QStringLiteral("dd/MM/yyyy")));
        valores.add(SQL_INTEIRO, QString::number(filial));
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return nullptr;
        const int c = canal_;
        const int enquadramento = LeituraCampos::InteiroPadrao(c, QStringLiteral("scf_enquadramento"), 0);
        // An unknown regime code throws from Enquadramento_DeSCFEMP instead of being treated as
        // Simples Nacional.
        if (Enquadramento_PISCOFINSCumulativoSimples(Enquadramento_DeSCFEMP(enquadramento, QString::number(filial))))
            return nullptr;
        auto r = std::make_unique<TExcluirICMSBasePISCOFINS>();
        // Only the first, newest row is read; older rows in force are ignored.
        MapaLinha::le(c, kExclusao, *r, MapaLinha::Leitura::Branda);
        r->Enquadramento = static_cast<std::uint8_t>(enquadramento);
        return r;
    });
}

TExcluirICMSBasePISCOFINSCTRL::TExcluirICMSBasePISCOFINSCTRL(std::uint8_t canal)
    : dao_(std::make_unique<TExcluirICMSBasePISCOFINSDAO>(canal)) {}

TExcluirICMSBasePISCOFINSCTRL::~TExcluirICMSBasePISCOFINSCTRL() = default;

TExcluirICMSBasePISCOFINS* TExcluirICMSBasePISCOFINSCTRL::Retrieve_ExcluirICMS(std::int32_t filial, const QDate& data) {
    return Protege_Generico(QStringLiteral("TExcluirICMSBasePISCOFINSCTRL"), QStringLiteral("Retrieve_ExcluirICMS"), [&]() -> TExcluirICMSBasePISCOFINS* {
        auto r = dao_->Retrieve_ExcluirICMS(filial, data);
        if (!r) return nullptr;
        // Each call adds a new entry, even for the same branch and date. Earlier pointers stay
        // valid because the vector holds the objects through unique_ptr.
        return guardados_.emplace_back(std::move(r)).get();
    });
}
