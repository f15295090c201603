#include "products/uClass_AuxiliarEst.h"

#include <QStringList>

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_AuxiliarEst::TClass_AuxiliarEst(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_AuxiliarEst")) {}

void TClass_AuxiliarEst::Load_LigacoesProduto(std::int32_t produto, std::uint32_t tipos, QString& status) {
    Protege(QStringLiteral("Load_LigacoesProduto"), [&] {
        status = Status::kErroDefault;
        ligacoes_.clear();
        QStringList lista;
        for (int t = 0; t < 32; ++t)
            if (tipos & (1u << t)) lista << QString::number(t);
        if (lista.isEmpty()) {
            status.clear();
            return;
        }
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select l.aux_auxiliar, l.aux_tipo, l.aux_is_principal, e.aux_gerar_info_sngpc"
                           " from ligaux l left join estaux e on e.aux_auxiliar = l.aux_auxiliar"
                           " where l.aux_codigo = :produto and l.aux_tipo in (") +
            lista.join(u',') + QStringLiteral(") order by l.aux_tipo, l.aux_auxiliar"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(produto));
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_LigacaoAux l;
            l.Auxiliar = LeituraCampos::Texto(c, "aux_auxiliar");
            l.Tipo = LeituraCampos::InteiroEstrito(LeituraCampos::Texto(c, "aux_tipo"));
            l.Principal = LeituraCampos::Flag(c, "aux_is_principal");
            l.GerarInfoSNGPC = LeituraCampos::Flag(c, "aux_gerar_info_sngpc");
            ligacoes_.append(l);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_AuxiliarEst::Get_LigacoesProduto(int indice, TReg_LigacaoAux& ligacao, QString& status) const {
    if (indice < 0 || indice >= ligacoes_.size()) {
        status = QStringLiteral("Get_LigacoesProduto: indexador da lista é inválido: %1").arg(indice);
        return;
    }
    ligacao = ligacoes_[indice];
    status.clear();
}

bool TClass_AuxiliarEst::Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar) {
    return Protege(QStringLiteral("Subst_Is_Principal"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select aux_is_principal from ligaux where aux_codigo = :produto and aux_tipo = :tipo"
            " and aux_auxiliar = :auxiliar"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(produto));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(tipo));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(auxiliar));
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF) && LeituraCampos::Flag(c, "aux_is_principal");
    });
}
