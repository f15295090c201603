/*
 * Reads fiscal document models from the parmodnf table and converts between the document-type
 * enum, its stored number and its display name. Each query builds its select from one column table
 * and puts mod_tipo_documento first, because that column is converted rather than copied.
 * Abrir_Modelo or a row loop makes the first fitting row the current model in atual_, and callers
 * then read it with Get_RegModeloNF. DecodeInfoModeloNF reverses Get_DescricaoModelo by searching
 * on the two parts of a "book model - description" text.
 */
#include "fiscal/uClass_ModelosNF.h"

#include <algorithm>
#include <iterator>

#include "framework/LeituraCampos.h"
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

// Maps the enum's position (0 to 9) to the stored number (1 to 10). For example, NFCe is value 8
// and is stored as 9. A value outside the enum's range raises.
int TClass_ModelosNF::GetNumTipoDocto(TTipoDocumentoNF tipo) {
    const int v = static_cast<int>(tipo);
    if (v < 0 || v > 9)
        throw Exception(QStringLiteral("Erro em GetNumTipoDocto: tipo de documento não reconhecido"));
    return v + 1;
}

// This is the inverse of GetNumTipoDocto: stored number 1 becomes NotaFiscal and 10 becomes
// Tipo10. Any other number, including the 0 that a blank or non-numeric column gives, raises and
// names the number.
TTipoDocumentoNF TClass_ModelosNF::GetTipoDoctoByNum(int numero) {
    if (numero < 1 || numero > 10)
        throw Exception(
            QStringLiteral("Erro em GetTipoDoctoByNum: tipo de documento não reconhecido (%1)").arg(numero));
    return static_cast<TTipoDocumentoNF>(numero - 1);
}

QString TClass_ModelosNF::GetNameTipoDocto(TTipoDocumentoNF tipo) {
    static const char* const nomes[] = {"Nota Fiscal",
                                        "NF Venda ao Consumidor",
                                        "Cupom Fiscal",
                                        "NF Energia Elétrica",
                                        "NF Comunicações/Telecomunicações",
                                        "NF Transporte",
                                        "Lcto Perdas/Vencimento RICMS-SP",
                                        "NFSe / Série F / Doc. Municipal",
                                        "NFC-e"};
    // The table holds nine names, so the check admits only NotaFiscal through NFCe. Tipo10 (value
    // 9) fails the bound and raises.
    const int v = static_cast<int>(tipo);
    if (v < 0 || v >= static_cast<int>(std::size(nomes)))
        throw Exception(QStringLiteral("Erro em GetNameTipoDocto: tipo de documento não reconhecido"));
    return QString::fromUtf8(nomes[v]);
}

QString TClass_ModelosNF::Get_DescricaoModelo(const TReg_ModeloNF& registro) {
    return registro.ModeloLivro + QStringLiteral(" - ") + registro.Descricao;
}

void TClass_ModelosNF::Consultar_ModeloNF(int id, QString& status) {
    Protege(QStringLiteral("Consultar_ModeloNF"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // The first seven characters of the generated select are cut off. That is the length of
        // "select ", so the type column can lead the column list.
        Envia_SQL(QStringLiteral("select mod_tipo_documento, ") +
                  ML::sqlSelect(tabelaModelos(), QStringLiteral(" where mod_id=:id")).mid(7));
        // Binds the id to :id on this channel. This must happen after the statement is sent and
        // before Abrir_Modelo runs it.
        ML::Valores(c).inteiro(id);
        Abrir_Modelo(status);
    });
}

void TClass_ModelosNF::Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF tipo, const QString& modeloSintegra,
                                                      QString& status) {
    Protege(QStringLiteral("Consultar_ModeloNF_ByTipoDocto"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // An empty SINTEGRA model means any. A non-empty one adds a second condition and a second
        // bound value, always in the same order as the placeholders.
        const bool sintegra = !modeloSintegra.isEmpty();
        // The type travels beside the mapped columns: it is converted, not copied.
        const QString colunas =
            ML::sqlSelect(tabelaModelos(), QStringLiteral(" where mod_tipo_documento = :tipo"));
        Envia_SQL(QStringLiteral("select mod_tipo_documento, ") + colunas.mid(7) +
                  (sintegra ? QStringLiteral(" and mod_modelo_sintegra = :sintegra") : QString()) +
                  QStringLiteral(" limit 1"));
        ML::Valores v(c);
        // The stored number is bound, not the enum value. For example, NFVendaConsumidor (1) is
        // bound as 2.
        v.inteiro(GetNumTipoDocto(tipo));
        if (sintegra) v.texto(modeloSintegra);
        Abrir_Modelo(status);
    });
}

// Runs whatever statement the caller last sent and bound. With no row, atual_ keeps its previous
// contents and status is "<.EOF.>". Otherwise the first row replaces atual_ and status is cleared.
void TClass_ModelosNF::Abrir_Modelo(QString& status) {
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF)) {
        status = Status::kEof;
        return;
    }
    atual_ = lerModelo();
    status.clear();
}

TReg_ModeloNF TClass_ModelosNF::lerModelo() const {
    TReg_ModeloNF r;
    // The mapped columns are filled from the current row. The type is then read separately as text
    // and converted, so a stored number outside 1 to 10 raises here.
    ML::le(Canal(), tabelaModelos(), r, ML::Leitura::Branda);
    r.TipoDocumento =
        GetTipoDoctoByNum(LeituraCampos::Texto(Canal(), QStringLiteral("mod_tipo_documento")).toInt());
    return r;
}

void TClass_ModelosNF::Consultar_ModeloNF_ByRegPdr(const TReg_ModeloNF& padrao, QString& status) {
    Protege(QStringLiteral("Consultar_ModeloNF_ByRegPdr"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // No where clause is used: every row is read and filtered in memory, because any of five
        // fields may or may not take part.
        Envia_SQL(QStringLiteral("select mod_tipo_documento, ") +
                  ML::sqlSelect(tabelaModelos(), QString()).mid(7));
        Exec_SQL(c, EXEC_ABRIR);
        // An empty expected text is a wildcard. ID, CFOPPadrao and ProximoNumero are never
        // compared.
        const auto confere = [](const QString& esperado, const QString& lido) {
            return esperado.isEmpty() || esperado == lido;
        };
        // The rows are walked in the order the query returns them, and the first row that agrees
        // on all five texts wins. If no row agrees, status is "<.EOF.>" and atual_ is left
        // untouched.
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            const TReg_ModeloNF r = lerModelo();
            if (confere(padrao.Descricao, r.Descricao) && confere(padrao.ModeloLivro, r.ModeloLivro) &&
                confere(padrao.EspecieLivro, r.EspecieLivro) &&
                confere(padrao.ModeloSintegra, r.ModeloSintegra) &&
                confere(padrao.ModeloSped, r.ModeloSped)) {
                atual_ = r;
                status.clear();
                return;
            }
        }
        status = Status::kEof;
    });
}

void TClass_ModelosNF::DecodeInfoModeloNF(const QString& texto, TReg_ModeloNF& registro) {
    // The output record is cleared first. A text without " - " therefore returns the empty record
    // and raises nothing.
    registro = TReg_ModeloNF();
    const qsizetype separador = texto.indexOf(QStringLiteral(" - "));
    if (separador < 0) return;
    TReg_ModeloNF padrao;
    // Only the first " - " splits the text. For example, "55 - NF-e - x" gives book model "55" and
    // description "NF-e - x". The description is capped at 100 characters before trimming.
    padrao.ModeloLivro = texto.left(separador).trimmed();
    padrao.Descricao = texto.mid(separador + 3, 100).trimmed();
    QString status;
    // Only the book model and description are set, so the other fields act as wildcards. Any
    // non-empty status, including "<.EOF.>", raises.
    Consultar_ModeloNF_ByRegPdr(padrao, status);
    if (!status.isEmpty())
        throw Exception(QStringLiteral(
            "Erro em \"DecodeInfoModeloNF\": Impossível determinar ID do modelo a partir do encode"));
    registro = atual_;
}

void TClass_ModelosNF::GetModelosNF_ByTipoDocumento(const std::set<TTipoDocumentoNF>& tipos,
                                                    QStringList& lista, const QString& filtroModelo,
                                                    QString& status) {
    Protege(QStringLiteral("GetModelosNF_ByTipoDocumento"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        QStringList numeros;
        // The set is ordered by enum value, so the in list follows that order. For example,
        // {NotaFiscal, NFCe} gives "1,9".
        for (TTipoDocumentoNF t : tipos) numeros << QString::number(GetNumTipoDocto(t));
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select mod_tipo_documento, ") + ML::sqlSelect(tabelaModelos(), QString()).mid(7) +
            (numeros.isEmpty()
                 ? QString()
                 : QStringLiteral(" where mod_tipo_documento in (") + numeros.join(u',') + QLatin1Char(')')));
        Exec_SQL(c, EXEC_ABRIR);
        // "<.EOF.>" is returned only when the query has no rows at all. If rows exist but the
        // filter rejects them all, the result is an empty list with status "".
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Compared between commas, so that "5" does not match "55".
        QStringList filtro;
        for (const QString& item : filtroModelo.split(u',', Qt::SkipEmptyParts))
            filtro << QLatin1Char(',') + item.trimmed() + QLatin1Char(',');
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            const TReg_ModeloNF r = lerModelo();
            const QString livro = QLatin1Char(',') + r.ModeloLivro + QLatin1Char(',');
            const bool aceito =
                filtro.isEmpty() || std::any_of(filtro.begin(), filtro.end(),
                                                [&](const QString& f) { return livro.contains(f); });
            if (aceito) lista << Get_DescricaoModelo(r);
        }
        status.clear();
    });
}

QString Get_ModeloNotaPapel() {
    // Uses its own driver on channel 4 and asks for type NotaFiscal with no SINTEGRA restriction.
    // Any failure, not only a missing model, yields "".
    TClass_ModelosNF modelos(4);
    QString status;
    modelos.Consultar_ModeloNF_ByTipoDocto(TTipoDocumentoNF::NotaFiscal, QString(), status);
    if (!status.isEmpty()) return QString();
    TReg_ModeloNF r;
    modelos.Get_RegModeloNF(r);
    return TClass_ModelosNF::Get_DescricaoModelo(r);
}

QString ModeloNF_PorTipo(int tipoDocumento, int& idModelo, QString& nomeTipo) {
    // The caller's type counts from 0, and the stored number is that plus 1. For example, 8 asks
    // for stored type 9 (NFCe). A value outside 0 to 9 raises here, before any query is made.
    const auto tipo = TClass_ModelosNF::GetTipoDoctoByNum(tipoDocumento + 1);
    TClass_ModelosNF modelos(2);  // inside the posting's transaction
    QString status;
    modelos.Consultar_ModeloNF_ByTipoDocto(tipo, QString(), status);
    TReg_ModeloNF r;
    // The record is read even when the query failed. The id is therefore taken only when status is
    // empty, and is otherwise forced to 0.
    modelos.Get_RegModeloNF(r);
    idModelo = status.isEmpty() ? r.ID : 0;
    // The type's name is filled only for "<.EOF.>". For Tipo10 that lookup itself raises, because
    // it has no name.
    if (status == Status::kEof) nomeTipo = TClass_ModelosNF::GetNameTipoDocto(tipo);
    return status;
}
