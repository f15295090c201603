/*
 * Builds keys from host parameters, the clock, a file-wide counter and carcdt lookups, and reads
 * this machine's identity. Gera_Chave_Unica advances the counter state that ReiniciarContadorChave
 * resets. Chave_Autenticada_CARCDT probes carcdt through existeTitulo on the caller's channel
 * until a number and its instalment forms are all absent. Nome_Computador reads the name from an
 * injectable source, and Get_SerialVolume derives a serial from statvfs.
 */
#include "framework/UtilDLL_Chaves.h"

#include <sys/statvfs.h>

#include <QRandomGenerator>
#include <QSysInfo>

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Process-wide counter of the unique keys and its first-call mark.
quint16 contadorChave = 0;
// Set false by the first key; while it is true, the next key seeds the counter from its
// milliseconds.
bool primeiraChave = true;

// Empty by default, which makes Nome_Computador use the system host name.
std::function<QString()> fonteNome;

QString doisDigitos(int v) {
    return Alinha_Str(QString::number(v), 2, false);
}

bool existeTitulo(int canal, int filial, const QString& numero) {
    Envia_SQL(QStringLiteral("select cdt_fg from carcdt where cdt_fg=:fg and cdt_num=:num"));
    Instr_SQL(canal, 1, SQL_INTEIRO, QString::number(filial));
    Instr_SQL(canal, 0, SQL_TEXTO, numero);
    Exec_SQL(canal, EXEC_ABRIR);
    // True when carcdt already has a title with that branch and number.
    return !Exec_SQL(canal, EXEC_EOF);
}

}  // namespace

void UtilDLL::ReiniciarContadorChave() {
    contadorChave = 0;
    primeiraChave = true;
}

void UtilDLL::SetFonteNomeComputador(std::function<QString()> fonte) {
    fonteNome = std::move(fonte);
}

QString Gera_Chave_Unica(const QDateTime& dataHora) {
    // A blank or non-numeric physical branch counts as branch 0; one that needs more than three
    // digits is refused rather than cut.
    bool ok = false;
    int filial = ParametrosHost::Texto(ParametroHost::FilialFisica).trimmed().toInt(&ok);
    if (!ok) filial = 0;
    if (filial < 0 || filial > 999)
        throw Exception(QStringLiteral("Gera_Chave_Unica: filial física %1 não cabe nos 3 dígitos da chave")
                            .arg(ParametrosHost::Texto(ParametroHost::FilialFisica)));
    if (primeiraChave) {
        primeiraChave = false;
        // Example: a first call at hh:mm:ss.123 starts at 123, and later calls give 124, 125 and
        // so on.
        contadorChave = static_cast<quint16>(dataHora.time().msec());
    } else if (contadorChave < 999) {
        ++contadorChave;
    } else {
        // Any value below 999 will do; the system's generator is seeded from the OS.
        contadorChave = static_cast<quint16>(QRandomGenerator::system()->bounded(999));
    }
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    // Three characters of branch, ten of date and time and three of counter make the 16-character
    // key.
    return Alinha_Str(QString::number(filial), 3, false) + doisDigitos(d.day()) + doisDigitos(d.month()) +
           doisDigitos(t.hour()) + doisDigitos(t.minute()) + doisDigitos(t.second()) +
           Alinha_Str(QString::number(contadorChave), 3, false);
}

QString Chave_Autenticada_CARCDT(int canal, int filialTitulo, int filialFisica, qint64 numeroDocumento,
                                 int dia, int mes, int tipoOperacao, bool todosSufixos) {
    // The parts add up to 2 + 7 + 2 + 2 + 1 = 14 characters, and the suffix brings the number to
    // 16. A document 1234567 written with 10 digits gives "0001234567", whose characters 4 to 10
    // are "1234567".
    const QString base = Alinha_Str(QString::number(filialFisica), 2, false) +
                         Alinha_Str(QString::number(numeroDocumento), 10, false).mid(3, 7) +
                         doisDigitos(dia) + doisDigitos(mes) +
                         Alinha_Str(QString::number(tipoOperacao), 1, false);
    const QString livre = Protege_ComPrefixo(QStringLiteral("Erro em Chave_Autenticada_CARCDT "), [&] {
        QStringList parcelas = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                QStringLiteral("30")};
        if (todosSufixos)
            for (int i = 1; i <= 9; ++i) parcelas.append(doisDigitos(i));
        for (int sufixo = 0; sufixo <= 99; ++sufixo) {
            const QString candidato = base + doisDigitos(sufixo);
            if (existeTitulo(canal, filialTitulo, candidato)) continue;
            bool livre = true;
            for (const QString& p : parcelas)
                if (existeTitulo(canal, filialTitulo, candidato + p)) {
                    livre = false;
                    break;
                }
            if (livre) return candidato;
        }
        // All 100 suffixes are taken: the empty text makes the caller raise below.
        return QString();
    });
    if (!livre.isEmpty()) return livre;
    throw Exception(
        QStringLiteral("Erro em Chave_Autenticada_CARCDT - 99 tentativas de achar um título falharam - ") +
        base);
}

QString Nome_Computador() {
    QString nome = fonteNome ? fonteNome() : QSysInfo::machineHostName();
    // Example: "pdv01.loja.local" gives "PDV01"; a name with no dot is kept whole before the
    // 15-character cut.
    nome = nome.section(u'.', 0, 0).trimmed().toUpper().left(15);
    if (nome.isEmpty()) Mensagem(0, QStringLiteral("Função Nome_Computador Falhou"), 0, 0);
    return nome;
}

QString Get_SerialVolume() {
    struct statvfs info {};
    const QByteArray pasta = Host_PastaPrograma().toLocal8Bit();
    if (pasta.isEmpty() || statvfs(pasta.constData(), &info) != 0) return QString();
    // Only the low 32 bits of the file-system id are kept; an id of 0x1A2B prints as "00001A2B".
    const quint32 serial = static_cast<quint32>(info.f_fsid & 0xFFFFFFFFu);
    // A zero id is treated as a failure, like an unreadable folder.
    if (serial == 0) return QString();
    return QStringLiteral("%1").arg(serial, 8, 16, QChar(u'0')).toUpper();
}
