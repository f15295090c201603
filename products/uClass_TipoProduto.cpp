#include "products/uClass_TipoProduto.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_TipoProduto::TClass_TipoProduto(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_TipoProduto")) {}

void TClass_TipoProduto::Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (carregado_ && registro_.Tipo == tipo && registro_.Filial == filial &&
            inativosConsultados_ == incluiInativos) {
            status = statusAnterior_;
            return;
        }
        const int c = Canal();
        Envia_SQL(QStringLiteral("select t.*, p.tdp_controlar_lotes, p.tdp_exigir_ms as ms_filial,"
                                 " p.tdp_avisar_vcto_meses_entrada from esttdp t left join tdppar p"
                                 " on p.tdp_tipo_produto = t.tdp_tipo_produto and p.tdp_fg = :fg"
                                 " where t.tdp_tipo_produto = :tipo") +
                  (incluiInativos ? QString() : QStringLiteral(" and t.tdp_situacao <> 1")));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
        Instr_SQL(c, 0, SQL_DECIMAL, tipo.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        registro_ = TReg_ESTTDP();
        registro_.Tipo = tipo;
        registro_.Filial = filial;
        carregado_ = false;  // until the row is read whole
        inativosConsultados_ = incluiInativos;
        if (Exec_SQL(c, EXEC_EOF)) {
            status = statusAnterior_ = Status::kEof;
            carregado_ = true;
            return;
        }
        using namespace LeituraCampos;
        registro_.Descricao = Texto(c, "tdp_descricao");
        registro_.GrupoPrincipal =
            static_cast<std::uint8_t>(InteiroOuPadrao(Texto(c, "tdp_grupo_principal"), 0));
        registro_.ExigirMS = Flag(c, "tdp_exigir_ms");
        registro_.Situacao = InteiroOuPadrao(Texto(c, "tdp_situacao"), 0);
        registro_.ControlarLotes = Flag(c, "tdp_controlar_lotes");
        registro_.ExigirMSFilial = Flag(c, "ms_filial");
        registro_.AvisarVctoMesesEntrada = InteiroOuPadrao(Texto(c, "tdp_avisar_vcto_meses_entrada"), 0);
        status = statusAnterior_ = QString();
        carregado_ = true;
    });
}
