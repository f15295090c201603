/*
 * Helpers over the host's SQL channel calls, plus a few text checks. Envia_SQL is the one way
 * statements reach the host: the queries here send their text through it, then bind parameters
 * with Instr_SQL and run with Exec_SQL on a channel. The piece destination is file-wide state that
 * SetDestinoPedacos can swap. The remaining functions are self-contained text, currency and hash
 * routines.
 */
#include "framework/UtilDLL.h"

#include <array>

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

constexpr qsizetype kPedaco = 200;

// Defaults to the host call; SetDestinoPedacos puts it back whenever it is given null.
UtilDLL::DestinoPedaco destinoPedacos = &Envia_Parametro;

}  // namespace

void UtilDLL::SetDestinoPedacos(DestinoPedaco destino) {
    destinoPedacos = destino ? destino : &Envia_Parametro;
}

void Envia_SQL(const QString& sql) {
    // The host library joins the pieces itself: handed whole, its text is shared, not copied.
    if (destinoPedacos == &Envia_Parametro) {
        Envia_Parametro(sql, 1);
        return;
    }
    // An empty first piece with flag 1 starts the statement, and every later piece carries 0. A
    // 450-character text gives the start call, then characters 0-199, 200-399 and 400-449; an
    // empty text gives only the start.
    destinoPedacos(QString(), 1);
    // Cut without regard to words: the host joins the pieces as they come.
    for (qsizetype ini = 0; ini < sql.size(); ini += kPedaco) destinoPedacos(sql.mid(ini, kPedaco), 0);
}

QString Executa_SQL_Retorna(int canal, const QString& sql, const QString& coluna) {
    Envia_SQL(sql);
    Instr_SQL(canal, 1, SQL_SEM_PARAMETROS, QString());
    Exec_SQL(canal, EXEC_ABRIR);
    // Tested before any column is read, so an empty result never reaches Ret_ParametroPChar.
    if (Exec_SQL(canal, EXEC_EOF)) return QStringLiteral("<EOF>");
    return coluna.isEmpty() ? QString() : Ret_ParametroPChar(canal, coluna);
}

QString Filtra_Numeros(const QString& texto) {
    QString out;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

int Decode_FGFromStr(const QString& item) {
    bool ok = false;
    // Example: " 12Loja" takes " 12", trimmed to 12; an item whose first three characters are not
    // a number raises.
    const int fg = item.left(3).trimmed().toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("Erro em UtilDLL.Decode_FGFromStr decodificando: ") + item);
    return fg;
}

QString Decode_ItemLista(int campo, const QString& item) {
    switch (campo) {
        case 1:
            return item.left(3).trimmed();
        case 2:
            return item.mid(3, 30);
        case 3:
            return item.mid(30, 46);
        default:
            return QString();
    }
}

bool Get_SomenteFGsDeposito(int canal, int filial) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Get_SomenteFGsDeposito "), [&] {
        Envia_SQL(QStringLiteral("select par_fg from scfpar where par_deposito=1"));
        Instr_SQL(canal, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(canal, EXEC_ABRIR);
        bool deposito = false;
        // Reads every row even after a match; a row whose par_fg is not a number fails the ok test
        // and is passed over.
        while (!Exec_SQL(canal, EXEC_EOF)) {
            bool ok = false;
            if (Ret_Parametro(canal, QStringLiteral("par_fg")).trimmed().toInt(&ok) == filial && ok)
                deposito = true;
            Exec_SQL(canal, EXEC_PROXIMO);
        }
        return deposito;
    });
}

bool Valida_UF(const QString& uf) {
    if (uf.isEmpty()) return true;
    const QString sigla = uf.toUpper();
    const QString validas = ParametrosHost::Texto(ParametroHost::UFsValidas);
    // With the host parameter set, it is the only list used: the pair must appear somewhere in its
    // text.
    if (!validas.trimmed().isEmpty()) return sigla.size() == 2 && validas.contains(sigla);
    // 27 states and "EX" (abroad); only a whole pair counts, never one that straddles two.
    static const QString lista = QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPACRRROEX");
    if (sigla.size() != 2) return false;
    // Stepping by 2 keeps to whole pairs: "PM" occurs at index 1 (end of SP, start of MG) but is
    // never compared, so it fails.
    for (qsizetype i = 0; i < lista.size(); i += 2)
        if (QStringView(lista).mid(i, 2) == sigla) return true;
    return false;
}

Currency Converte_Moeda(Currency valor, Currency taxa) {
    return taxa.isZero() ? Currency() : valor / taxa;
}

bool isGerencialConfigurado() {
    constexpr int canal = 2;
    // Both charts finished: one query for the two sessions' rows, where each would take its own.
    Envia_SQL(QStringLiteral(
        " select count(distinct key_session) as finalizados from parkey where key_fg=:filial and "
        "key_usuario=:usuario and key_session in (:plano, :centro) and key_key=:key"));
    // Values bind in placeholder order, flag 1 on the first: filial 0, usuario "GERENCIAL", then
    // the two session names and the key.
    Instr_SQL(canal, 1, SQL_INTEIRO, QStringLiteral("0"));
    Instr_SQL(canal, 0, SQL_TEXTO, QStringLiteral("GERENCIAL"));
    Instr_SQL(canal, 0, SQL_TEXTO, QStringLiteral("PLANO_CONTAS"));
    Instr_SQL(canal, 0, SQL_TEXTO, QStringLiteral("CENTRO_RESULTADO"));
    Instr_SQL(canal, 0, SQL_TEXTO, QStringLiteral("FINALIZADO"));
    Exec_SQL(canal, EXEC_ABRIR);
    // count(distinct) reaches 2 only when rows of both sessions exist.
    return Ret_Parametro(canal, QStringLiteral("finalizados")).toInt() == 2;
}

qint64 Hash_Texto(const QString& texto) {
    static constexpr std::array<qint32, 10> W = {50, 98, 862, 9, 891, 223, 40, 911, 56, 775};
    // The other terminals hash the Windows-1252 bytes of a text of at most 255 characters.
    const QByteArray bytes = Win1252::encode(texto.left(255));
    qint64 soma = 0;
    // Weights are taken by i % 10 with i from 1, so the first byte uses W[1] and the tenth uses
    // W[0]; "A" (65) alone gives 98 * 65 * 1 = 6370.
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        const quint32 produto = static_cast<quint32>(W[i % 10]) * static_cast<unsigned char>(bytes[i - 1]) *
                                static_cast<quint32>(i);
        // Each product is formed as 32-bit unsigned and reinterpreted as signed 32-bit before
        // being added to the 64-bit sum.
        soma += static_cast<qint32>(produto);
    }
    return soma;
}
