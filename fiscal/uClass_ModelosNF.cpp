#include "fiscal/uClass_ModelosNF.h"

#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace ML = MapaLinha;

// The columns read as they are; the document type is converted apart.
const ML::Tabela<TReg_ModeloNF>& tabelaModelos() {
    using R = TReg_ModeloNF;
    static const ML::Tabela<R> t{"parmodnf",
                                 {{"mod_id", "id", ML::Forma::Inteiro, &R::ID},
                                  {"mod_descricao", "descricao", ML::Forma::Texto, &R::Descricao},
                                  {"mod_modelo_livro", "livro", ML::Forma::Texto, &R::ModeloLivro},
                                  {"mod_especie_livro", "especie", ML::Forma::Texto, &R::EspecieLivro},
                                  {"mod_modelo_sintegra", "sintegra", ML::Forma::Texto, &R::ModeloSintegra},
                                  {"mod_modelo_sped", "sped", ML::Forma::Texto, &R::ModeloSped},
                                  {"mod_cfop_padrao", "cfop", ML::Forma::Texto, &R::CFOPPadrao},
                                  {"mod_enable_prox_num", "proximo", ML::Forma::Flag01, &R::ProximoNumero}}};
    return t;
}

}  // namespace

TClass_ModelosNF::TClass_ModelosNF(int canal) : TClass_Base(canal, QStringLiteral("TClass_ModelosNF")) {}

int TClass_ModelosNF::GetNumTipoDocto(TTipoDocumentoNF tipo) {
    const int v = static_cast<int>(tipo);
    if (v < 0 || v > 9)
        throw Exception(QStringLiteral("Erro em GetNumTipoDocto: tipo de documento não reconhecido"));
    return v + 1;
}

TTipoDocumentoNF TClass_ModelosNF::GetTipoDoctoByNum(int numero) {
    if (numero < 1 || numero > 10)
        throw Exception(
            QStringLiteral("Erro em GetTipoDoctoByNum: tipo de documento não reconhecido (%1)").arg(numero));
    return static_cast<TTipoDocumentoNF>(numero - 1);
}

QString TClass_ModelosNF::Get_DescricaoModelo(const TReg_ModeloNF& registro) {
    return registro.ModeloLivro + QStringLiteral(" - ") + registro.Descricao;
}

void TClass_ModelosNF::Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF tipo, const QString& modeloSintegra,
                                                      QString& status) {
    Protege(QStringLiteral("Consultar_ModeloNF_ByTipoDocto"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        const bool sintegra = !modeloSintegra.isEmpty();
        // The type travels beside the mapped columns: it is converted, not copied.
        const QString colunas =
            ML::sqlSelect(tabelaModelos(), QStringLiteral(" where mod_tipo_documento = :tipo"));
        Envia_SQL(QStringLiteral("select mod_tipo_documento, ") + colunas.mid(7) +
                  (sintegra ? QStringLiteral(" and mod_modelo_sintegra = :sintegra") : QString()) +
                  QStringLiteral(" limit 1"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(GetNumTipoDocto(tipo)));
        if (sintegra) Instr_SQL(c, 0, SQL_TEXTO, modeloSintegra);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_ModeloNF r;
        ML::le(c, tabelaModelos(), r, ML::Leitura::Branda);
        r.TipoDocumento = GetTipoDoctoByNum(Ret_Parametro(c, QStringLiteral("mod_tipo_documento")).toInt());
        atual_ = r;
        status.clear();
    });
}

QString Get_ModeloNotaPapel() {
    TClass_ModelosNF modelos(4);
    QString status;
    modelos.Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF::NotaFiscal, QString(), status);
    if (!status.isEmpty()) return QString();
    TReg_ModeloNF r;
    modelos.Get_RegModeloNF(r);
    return TClass_ModelosNF::Get_DescricaoModelo(r);
}
