/*
 * Reads a product's links to auxiliary records and looks each one up. Load_LigacoesProduto queries
 * ligaux for the product, keeping only the kinds chosen by bits, and calls Consultar for each row
 * it reads. Consultar fills registro_ from estaux, or from estcad for kind 3, and keeps the key it
 * found in chave_, so asking again for the same key runs no query. Records found are copied into
 * ligacoes_ and read back by index with Get_LigacoesProduto, which needs a load first.
 * Subst_Is_Principal is a standalone query on ligaux.
 */
#include "products/uClass_AuxiliarEst.h"

#include <QStringList>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

TClass_AuxiliarEst::TClass_AuxiliarEst(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_AuxiliarEst")) {
    // Channel 5 is the detail channel of the lists that use this object: warned, still created.
    if (canal == 5) Mensagem(0, QStringLiteral("Erro em TClass_Substancia.Create. Não utilize tabela 5"), 2, 0);
}

namespace {

// Names for kinds 0 to 3, used in the not-found message; any other kind gets an empty name.
QString nomeTipoAux(std::uint8_t tipo) {
    static const char* const nomes[] = {"Substância", "Farmacológico", "Terapêutico", "Alternativo"};
    return tipo < 4 ? QString::fromUtf8(nomes[tipo]) : QString();
}

// The in-list of kinds for the set, in the order the statement has always listed them.
QString tiposDoConjunto(std::uint32_t tipos) {
    // Starting with "-1" keeps the in-list from ever being empty and puts a comma before every
    // kind. Bit 4 stands for kind 2 and bit 2 for kind 1: tipos 5 gives "-1,0,2".
    QString lista = QStringLiteral("-1");
    const std::pair<std::uint32_t, const char*> bits[] = {{1, ",0"}, {4, ",2"}, {2, ",1"}, {8, ",3"}};
    for (const auto& [bit, tipo] : bits)
        if (tipos & bit) lista += QLatin1String(tipo);
    return lista;
}

// A product's link to an auxiliary, as ligaux keeps it.
struct Ligacao {
    QString Auxiliar;
    std::uint8_t Tipo = 0;
    QString Campanha;
};

// aux_tipo reads as 0 when it is not a number.
const MapaLinha::Tabela<Ligacao> kLigaux{
    "ligaux",
    {{"aux_auxiliar", "aux_auxiliar", MapaLinha::Forma::Texto, &Ligacao::Auxiliar},
     {"aux_tipo", "aux_tipo", MapaLinha::Forma::Inteiro, &Ligacao::Tipo, MapaLinha::SeNaoNumero{0}},
     {"aux_cod_campanha", "aux_cod_campanha", MapaLinha::Forma::Texto, &Ligacao::Campanha}}};

// An auxiliary's name, and a substance's own columns: texts cut at 255 characters, numbers that
// are not one as 0, flags true for "1" alone.
using A = TReg_ESTAUX;
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
// Only the name is read for kinds other than 3; kSubstancia adds substance columns on top of it
// for kind 0.
const MapaLinha::Tabela<A> kAuxiliar{"estaux", {{"aux_nome", "", Forma::Texto255, &A::Nome}}};
const MapaLinha::Tabela<A> kSubstancia{
    "estaux",
    {{"aux_classif", "", Forma::Texto255, &A::Classificacao},
     {"aux_dcb", "", Forma::Texto255, &A::DCB},
     {"aux_gerar_info_sngpc", "", Forma::Flag01, &A::GerarInfoSNGPC},
     {"aux_registro_cas", "", Forma::Texto255, &A::RegistroCAS},
     {"aux_id_substancia_sngpc", "", Forma::Inteiro, &A::IdSubstanciaSNGPC, SeNaoNumero{0}},
     {"aux_tipo_receita", "", Forma::Inteiro, &A::TipoReceita, SeNaoNumero{0}},
     {"aux_validade_receita", "", Forma::Inteiro, &A::ValidadeReceita, SeNaoNumero{0}},
     {"aux_lista", "", Forma::Inteiro, &A::Lista, SeNaoNumero{0}},
     {"aux_adendo", "", Forma::Flag01, &A::Adendo},
     {"aux_tipo_receita_adendo", "", Forma::Inteiro, &A::TipoReceitaAdendo, SeNaoNumero{0}},
     {"aux_validade_receita_adendo", "", Forma::Inteiro, &A::ValidadeReceitaAdendo, SeNaoNumero{0}}}};

}  // namespace

void TClass_AuxiliarEst::Load_LigacoesProduto(int canal, std::int32_t produto, QString& status, bool coletar,
                                              bool todosAlternativos, std::uint32_t tipos) {
    Protege(QStringLiteral("Load_LigacoesProduto"), [&] {
        // The list is cleared and marked loaded before any check, so after a failed load
        // Get_LigacoesProduto reports a bad index rather than a missing load.
        status = Status::kErroDefault;
        ligacoes_.clear();
        carregada_ = true;
        if (produto <= 0) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CODIGO DO PRODUTO"));
            return;
        }
        // Passing the object's own channel sends the ligaux query to Get_TabelaAux() instead.
        // Consultar queries on Canal() inside the loop and would otherwise replace the cursor
        // being walked.
        const int cl = canal == Canal() ? Get_TabelaAux() : canal;
        if (Canal() == 5 || cl == 5) {
            status = QStringLiteral(
                "Erro em Load_LigacoesProduto. Tabela para consultar auxiliares ou tabela da "
                "classes não pode ser 5");
            return;
        }
        // At least one of the four low bits must be set; higher bits alone are refused.
        if ((tipos & 15u) == 0) {
            status = QStringLiteral("Erro em Load_LigacoesProduto. Parâmetro Tipos está inválido");
            return;
        }
        Envia_SQL(
            QStringLiteral("select aux_auxiliar, aux_tipo, aux_is_principal, aux_cod_campanha from ligaux") +
            QStringLiteral(" where aux_codigo=:cod and aux_tipo in (") + tiposDoConjunto(tipos) +
            QStringLiteral(")") +
            ((tipos & 8u) && !todosAlternativos ? QStringLiteral(" and aux_cod_campanha <> 0 ") : QString()));
        MapaLinha::Valores(cl).add(SQL_INTEIRO, QString::number(produto));
        Exec_SQL(cl, EXEC_ABRIR);
        // No link at all gives kEof and an empty list.
        if (Exec_SQL(cl, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        QString mensagens;
        for (; !Exec_SQL(cl, EXEC_EOF); Exec_SQL(cl, EXEC_PROXIMO)) {
            Ligacao ligacao;
            MapaLinha::le(cl, kLigaux, ligacao, MapaLinha::Leitura::Estrita);
            const TKey_ESTAUX chave{ligacao.Auxiliar, ligacao.Tipo};
            chave_ = TKey_ESTAUX{};  // always from the database
            QString s;
            Consultar(chave, s);
            if (s.isEmpty()) {
                TReg_ESTAUX r = registro_;
                // For kind 3, the campaign code travels in the copy's Classificacao.
                if (chave.Tipo == 3) r.Classificacao = ligacao.Campanha;
                ligacoes_.append(r);
                continue;
            }
            // Any other failure stops the load with that status; records already appended stay in
            // ligacoes_.
            if (s != Status::kEof) {
                status = s;
                return;
            }
            // Each missing record adds a line ending in '\r'. When coletar is false, the first
            // missing record ends the loop.
            mensagens += nomeTipoAux(chave.Tipo) + QLatin1Char(' ') + chave.Codigo +
                         QStringLiteral(" para o produto ") + QString::number(produto) +
                         QStringLiteral(", não localizada/Inativo") + QLatin1Char('\r');
            if (!coletar) break;
        }
        // Only when alternatives are asked alone, that is tipos exactly 8.
        if (tipos == 8u) Alternativa_Primeiro(produto);
        // Empty when every link was found, otherwise the collected lines.
        status = mensagens;
    });
}

// With alternatives alone, the product itself heads the list.
void TClass_AuxiliarEst::Alternativa_Primeiro(std::int32_t produto) {
    // The cleared key makes Consultar query estcad for the product itself. It is put first only
    // when found, and the query only finds active products (cad_situacao=0).
    chave_ = TKey_ESTAUX{};
    QString s;
    Consultar({QString::number(produto), 3}, s);
    if (s.isEmpty()) ligacoes_.prepend(registro_);
}

void TClass_AuxiliarEst::Get_LigacoesProduto(int indice, TReg_ESTAUX& registro, QString& status) const {
    if (!carregada_) {
        status = QStringLiteral("Falta informar %1").arg(QStringLiteral("Get_LigacoesProduto - FLst_SubProduto=null"));
        return;
    }
    // Valid indexes run from 0 to size-1; registro is left untouched on error.
    if (indice < 0 || indice >= ligacoes_.size()) {
        status = QStringLiteral("Get_LigacoesProduto: indexador da lista é inválido: %1").arg(indice);
        return;
    }
    registro = ligacoes_[indice];
    status.clear();
}

bool TClass_AuxiliarEst::Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar) {
    return Protege(QStringLiteral("Subst_Is_Principal"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select aux_is_principal from ligaux where aux_codigo = :produto and aux_tipo = :tipo"
            " and aux_auxiliar = :auxiliar"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(produto));
        valores.add(SQL_INTEIRO, QString::number(tipo));
        valores.add(SQL_INTEIRO, QString::number(auxiliar));
        Exec_SQL(c, EXEC_ABRIR);
        // True only when the row exists and its flag reads true.
        return !Exec_SQL(c, EXEC_EOF) && LeituraCampos::Flag(c, "aux_is_principal");
    });
}

void TClass_AuxiliarEst::Init_Registro() {
    chave_ = TKey_ESTAUX{};
    registro_ = TReg_ESTAUX{};
}

void TClass_AuxiliarEst::Consultar(const TKey_ESTAUX& chave, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        // Consulta_Permitida may stop the lookup and leave its own status.
        status = Status::kErroDefault;
        if (!Consulta_Permitida(chave.Codigo, QStringLiteral("CÓDIGO DA SUBSTANCIA"), status)) return;
        // chave_ is set only after a successful read, so a repeated key returns at once with
        // registro_ as it is.
        if (chave.Codigo == chave_.Codigo && chave.Tipo == chave_.Tipo) {
            status.clear();
            return;
        }
        Valida_Tabela(Canal());
        const int c = Canal();
        if (chave.Tipo == 3) {
            Envia_SQL(QStringLiteral("select cad_descricao, cad_apresentacao from estcad ") +
                      QStringLiteral(" where cad_codigo=:cod and cad_situacao=0"));
            MapaLinha::Valores(c).add(SQL_INTEIRO, chave.Codigo);
        } else {
            Envia_SQL(QStringLiteral("select * from estaux where aux_auxiliar=:cod and aux_tipo=:tipo"));
            MapaLinha::Valores valores(c);
            valores.add(SQL_INTEIRO, chave.Codigo);
            valores.add(SQL_INTEIRO, QString::number(chave.Tipo));
        }
        Exec_SQL(c, EXEC_ABRIR);
        // On not found only the code and kind of registro_ change, and chave_ keeps the last key
        // found, so the next call for the same key queries again.
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        if (naoEncontrado_) {
            registro_.Codigo = chave.Codigo;
            registro_.Tipo = chave.Tipo;
            status = Status::kEof;
            return;
        }
        // A new record: no field of another kind is left behind.
        TReg_ESTAUX r;
        r.Codigo = chave.Codigo;
        r.Tipo = chave.Tipo;
        if (chave.Tipo == 3) {
            // A product's name and presentation in the place of the name.
            r.Nome = (LeituraCampos::Texto(c, QStringLiteral("cad_descricao")) + QLatin1Char(' ') +
                      LeituraCampos::Texto(c, QStringLiteral("cad_apresentacao")))
                         .left(255);
        } else {
            MapaLinha::le(c, kAuxiliar, r, MapaLinha::Leitura::Estrita);
            if (chave.Tipo == 0) MapaLinha::le(c, kSubstancia, r, MapaLinha::Leitura::Estrita);
        }
        registro_ = r;
        chave_ = chave;
        status.clear();
    });
}
