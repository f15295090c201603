/*
 * Writes trail rows into scfrastro for changes to tracked fields. InserirRastro checks the
 * type/field pair with Valida_CampoTipo and encodes it as "type.field" through GetNumTipoRastro
 * and GetNumCampoRastro. Gera_Sequencia then makes a sequence, and the row key is built from
 * branch, pair, record key and sequence. When Has_DataInicio finds ras_data_inicio, the row also
 * stores the date that GetDataInicioInfo reads from the latest earlier row for the same branch,
 * pair and key. ultimaSequencia_ carries state between calls, so two sequences made in the same
 * millisecond still differ.
 */
#include "masterdata/uClass_Rastreabilidade.h"

#include <array>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The names are indexed by field number 0 to 9, the range GetNumCampoRastro accepts, and are used
// only in messages.
const std::array<const char*, 10> kNomesCampo = {"Nome/Razão", "Cidade",      "CPF/CNPJ",        "RG/IE",
                                                 "Suframa",    "Endereço",    "Endereço Número", "Bairro",
                                                 "Descrição",  "Apresentação"};
// The names are indexed by trail type 0 to 3.
const std::array<const char*, 4> kNomesTipo = {"Clientes", "Produtos", "Fornecedores", "Colaboradores"};

}  // namespace

// filial_ is fixed at construction and begins every sequence.
TClass_Rastreabilidade::TClass_Rastreabilidade(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Rastreabilidade")), filial_(ParametrosHost::FilialFisica()) {}

// Stored type numbers start at 1, so types 0 to 3 become 1 to 4; for example, 2 gives 3. Anything
// above 3 throws.
int TClass_Rastreabilidade::GetNumTipoRastro(std::uint8_t tipo) {
    if (tipo > 3)
        throw Exception(QStringLiteral("Erro em \"GetNumTipoRastro\": tipo de rastro desconhecido"));
    return tipo + 1;
}

// Field numbers shift by one in the same way, so 0 to 9 become 1 to 10.
int TClass_Rastreabilidade::GetNumCampoRastro(std::uint8_t campo) {
    if (campo > 9)
        throw Exception(QStringLiteral("Erro em \"GetNumCampoRastro\": tipo de rastro desconhecido"));
    return campo + 1;
}

// Both numbers are aligned to 4 by Alinha_Str and joined by a dot. For example, type 1 and field 8
// become 2 and 9. An out-of-range value throws from the helpers.
QString TClass_Rastreabilidade::Get_TipoCampo(std::uint8_t tipo, std::uint8_t campo) {
    return Alinha_Str(QString::number(GetNumTipoRastro(tipo)), 4, false) + QLatin1Char('.') +
           Alinha_Str(QString::number(GetNumCampoRastro(campo)), 4, false);
}

// It counts seconds since midnight and drops milliseconds: 13:05:20 gives 46800 + 300 + 20 =
// 47120.
int TClass_Rastreabilidade::Get_SegundosDoDia(const QDateTime& dataHora) {
    const QTime t = dataHora.time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void TClass_Rastreabilidade::Valida_CampoTipo(std::uint8_t tipo, std::uint8_t campo, QString& mensagem) {
    mensagem.clear();
    // Type 1 may track only fields 8 and 9, and types 0, 2 and 3 only fields 0 to 7. Any type
    // above 3 is refused. For example, type 0 with field 8 is refused.
    const bool permitido = tipo == 1 ? (campo == 8 || campo == 9) : (tipo <= 3 && campo <= 7);
    if (permitido) return;
    // The modulo keeps an out-of-range number inside the name tables. For example, type 0 with
    // field 8 names "Descrição" and "Clientes".
    mensagem = QStringLiteral("O campo \"") + QString::fromUtf8(kNomesCampo[campo % 10]) +
               QStringLiteral("\" não pode ser rastreado para cadastros do tipo \"") +
               QString::fromUtf8(kNomesTipo[tipo % 4]) + QLatin1Char('"');
}

bool TClass_Rastreabilidade::Has_DataInicio() {
    // A negative value means the column has not been probed yet. The answer is then kept as 1 or
    // 0.
    if (hasDataInicio_ < 0)
        hasDataInicio_ =
            isFieldExists(QStringLiteral("scfrastro"), QStringLiteral("ras_data_inicio"), 0) ? 1 : 0;
    return hasDataInicio_ == 1;
}

void TClass_Rastreabilidade::Incrementa_Sequencia(QString& sequencia) {
    if (sequencia.isEmpty()) return;
    // Only the last character changes, and only if it is a digit. A 9 wraps to 0 with no carry,
    // and a non-digit stays as it is.
    const int d = sequencia.back().digitValue();
    if (d >= 0) sequencia.back() = QChar(u'0' + (d + 1) % 10);
}

QString TClass_Rastreabilidade::Gera_Sequencia() {
    const QDateTime agora = QDateTime::currentDateTime();
    // The sequence is built from the branch, then the computer-name hash cut to 5 digits by %
    // 100000, then day, hour, minute and second, then milliseconds.
    QString seq = Alinha_Str(QString::number(filial_), 4, false) +
                  Alinha_Str(QString::number(Hash_Texto(Nome_Computador()) % 100000), 5, false) +
                  agora.toString(QStringLiteral("ddHHmmss")) +
                  Alinha_Str(QString::number(agora.time().msec()), 3, false);
    // If this call falls in the same millisecond as the previous one on this object, the last
    // digit is bumped so the two sequences differ.
    if (seq == ultimaSequencia_) Incrementa_Sequencia(seq);
    // It throws if Filtra_Numeros finds nothing in the sequence.
    if (Filtra_Numeros(seq).isEmpty()) throw Exception(QStringLiteral("Sequência não informada"));
    ultimaSequencia_ = seq;
    return seq;
}

QDate TClass_Rastreabilidade::GetDataInicioInfo(const TReg_Rastro& r) {
    return Protege(QStringLiteral("GetDataInicioInfo"), [&] {
        // This default is returned for a refused type/field pair, when no earlier row exists, or
        // when the stored date does not parse.
        QDate inicio(2000, 1, 1);
        QString mensagem;
        Valida_CampoTipo(r.TipoRastro, r.Campo, mensagem);
        if (!mensagem.isEmpty()) return inicio;
        const int c = Canal();
        // Rows are ordered latest first by date and then by timestamp, and limit 1 keeps only that
        // latest row.
        Envia_SQL(QStringLiteral(
            "select ras_data_alt from scfrastro where ras_fg=:fg and ras_tipo_rastro=:tipocampo"
            " and ras_key_rastro=:chave order by ras_data_alt desc, ras_timestamp desc limit 1"));
        MapaLinha::Valores valores(c);
        // Values follow the placeholders in order: branch, type.field, key.
        valores.add(SQL_INTEIRO, QString::number(r.Filial));
        valores.add(SQL_TEXTO, Get_TipoCampo(r.TipoRastro, r.Campo));
        valores.add(SQL_TEXTO, r.Chave);
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) {
            const QDate d =
                DateUtil::dataDeTexto(LeituraCampos::TextoLongo(c, QStringLiteral("ras_data_alt")));
            if (d.isValid()) inicio = d;
        }
        return inicio;
    });
}

// r is taken by value, so resetting its branch below leaves the caller's record unchanged.
void TClass_Rastreabilidade::InserirRastro(TReg_Rastro r, QString& status) {
    // Status stays the default error unless the insert runs through to its end.
    status = Status::kErroDefault;
    QString mensagem;
    Valida_CampoTipo(r.TipoRastro, r.Campo, mensagem);
    // A refused pair returns its message without touching the table.
    if (!mensagem.isEmpty()) {
        status = mensagem;
        return;
    }
    Protege(QStringLiteral("InserirRastro"), [&] {
        // The trail is one for the whole chain: the previous row is looked up where it was written.
        if (!isRastroPorFilial(r.TipoRastro)) r.Filial = 0;
        const bool comInicio = Has_DataInicio();
        // The earlier row is read only when the column exists; otherwise inicio stays a null date
        // that is never bound.
        const QDate inicio = comInicio ? GetDataInicioInfo(r) : QDate();
        const QString tipoCampo = Get_TipoCampo(r.TipoRastro, r.Campo);
        const int segundos = Get_SegundosDoDia(r.DataHora);
        const QString seq = Gera_Sequencia();
        // The key is branch;type.field;key;sequence, cut to 255 characters, so a chain-wide
        // trail's key starts with "0;".
        const QString chave = (QString::number(r.Filial) + QLatin1Char(';') + tipoCampo + QLatin1Char(';') +
                               r.Chave + QLatin1Char(';') + seq)
                                  .left(255);
        const int c = Canal();
        // The optional column and its placeholder depend on the same flag, which keeps the column
        // list and the values paired.
        Envia_SQL(QStringLiteral(
                      "insert into scfrastro (ras_key, ras_fg, ras_tipo_rastro, ras_key_rastro, ras_seq, "
                      "ras_data_alt, ras_timestamp, ras_info_rastro") +
                  (comInicio ? QStringLiteral(" , ras_data_inicio") : QString()) +
                  QStringLiteral(" ) values (:key, :fg, :tipo, :chave, :seq, :data, :timest, :info") +
                  (comInicio ? QStringLiteral(" , :data_inicio") : QString()) + QStringLiteral(" )"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_TEXTO, chave);
        valores.add(SQL_INTEIRO, QString::number(r.Filial));
        valores.add(SQL_TEXTO, tipoCampo);
        valores.add(SQL_TEXTO, r.Chave);
        valores.add(SQL_TEXTO, seq);
        valores.add(SQL_DATA, DateUtil::textoData(r.DataHora.date()));
        valores.add(SQL_INTEIRO, QString::number(segundos));
        // The information is cut to 255 characters, just as the key is.
        valores.add(SQL_TEXTO, r.Informacao.left(255));
        // This value is added last, matching the last placeholder, and only when the column was
        // named.
        if (comInicio) valores.add(SQL_DATA, DateUtil::textoData(inicio));
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}
