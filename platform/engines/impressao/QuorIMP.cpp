// The maker's printing library: QuorIMP001.so (and 002) in the program folder. It opens the
// printer given by the port at QuorLoadDLLFabricante and prints what QuorFormatTx names:
//   QuorImprimirDANFE     the DANFE NFC-e of a note of nfcelct;
//   CQuorImprimirEXTRATO  the extract of a S@T coupon of satlct (kind 0) or of its cancellation (1).
// It reads the stored document through the host library (the process's connection, query channel
// 5), lays it out on the 80 mm receipt and sends the ESC/POS bytes to the port:
//   "arquivo:<file>"          appended to the file (a printer device such as /dev/usb/lp0, or a file);
//   "cups:<queue>"            a raw job on that CUPS queue;
//   "serial:<device>[:<baud>]" or "/dev/tty..."  written to the serial port (9600 baud by default);
//   anything else             to the printer's network address, when there is one (raw TCP, port
//                             9100 unless the address names another), else kept in the spool only.
// Every job is also kept in "impressoes/" beside the library: the bytes (.escpos), a PDF and a PNG
// of the paper. The answer is "QuorIMPResultado_Str" ("" when printed) and the three files.
// QuorIMP<nnn>.cfg beside it may hold "carregar=0" (the maker's driver refuses to open) and
// "falha=<text>" (every print fails with that text) or "resposta=<text>" (every answer is that
// text); each call is written to QuorIMP<nnn>.log.

#include <cups/cups.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <cstdlib>
#include <cstring>

#include "platform/SubstitutoComum.h"
#include "platform/codec/Win1252.h"
#include "platform/engines/impressao/Documentos.h"
#include "platform/engines/impressao/Recibo.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Every query in this file runs on this one channel, including the query-address lookup in danfe's
// callback, so each new query replaces the row read before it.
constexpr int kCanal = 5;
// Frames both the incoming command and the reply: the text starts with it and every name=value
// pair ends with it.
const char kSep[] = "@#@";

// Filled by QuorLoadDLLFabricante and read by processar and enviar; aberta stays false until a
// load succeeds and goes false again on unload, and tipo is only kept and logged here.
struct Estado {
    QString porta;
    QString endereco;
    int tipo = 1;
    bool aberta = false;
};

Estado& estado() {
    // A function-local static, so one state exists per loaded copy of the library and it is built
    // on first use.
    static Estado e;
    return e;
}

QString pasta() {
    static int marca;
    return Substituto::Pasta(&marca);
}

QString nomeBiblioteca() {
    static int marca;
    Dl_info info{};
    // dladdr on the address of a static inside this library gives the path of the shared object
    // that holds it, and completeBaseName keeps the name without folder and extension, so a path
    // ending in QuorIMP002.so yields QuorIMP002; without a path the first copy's name is assumed.
    if (dladdr(&marca, &info) == 0 || !info.dli_fname) return QStringLiteral("QuorIMP001");
    return QFileInfo(QFile::decodeName(info.dli_fname)).completeBaseName();
}

QString config(const char* chave) {
    // Settings and the log are keyed by this library's own name, so each copy beside the program
    // keeps its own cfg and log file.
    return Substituto::Config(pasta(), nomeBiblioteca(), QString::fromLatin1(chave));
}

void registrar(const QString& linha) {
    Substituto::Registrar(pasta(), nomeBiblioteca(), linha);
}

QString textoCurto(const unsigned char* t) {
    if (!t) return QString();
    // The first byte is the length and the text follows, decoded as Windows-1252: the bytes 3,
    // 'a', 'b', 'c' give "abc", so at most 255 characters fit; a null pointer gives an empty
    // string.
    return Win1252::decode(QByteArray(reinterpret_cast<const char*>(t + 1), t[0]));
}

// For "@#@QuorComando=X@#@A=1@#@" the split gives "", "QuorComando=X", "A=1", "", and the loop
// reads only the inner pieces.
QMap<QString, QString> lerComando(const QString& texto, QString& comando) {
    QMap<QString, QString> pares;
    const QStringList partes = texto.split(QString::fromLatin1(kSep));
    // The text starts and every pair ends with the separator: the first and the last piece are empty.
    for (qsizetype i = 1; i + 1 < partes.size(); ++i) {
        // Only the first '=' separates the pair, so a value may itself contain '='; a piece
        // without '=' becomes a name with an empty value.
        const qsizetype igual = partes[i].indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? partes[i] : partes[i].left(igual);
        const QString valor = igual < 0 ? QString() : partes[i].mid(igual + 1);
        // When the first pair is not QuorComando the whole command is rejected: an empty map comes
        // back and comando stays empty, which processar reports as an unknown command.
        if (i == 1 && nome != QLatin1String("QuorComando")) return {};
        if (i == 1)
            comando = valor;
        else if (!pares.contains(nome))
            pares.insert(nome, valor);
    }
    return pares;
}

// A stored long text: "+++++" and the Base64 of its zlib stream (Windows-1252), or plain.
QString textoArmazenado(const QString& v) {
    if (!v.startsWith(QLatin1String("+++++"))) return v;
    const QByteArray compactado = QByteArray::fromBase64(v.mid(5).toLatin1());
    QByteArray saida;
    z_stream z{};
    // inflateInit expects a zlib header, so a raw deflate or gzip stream fails; an initialisation
    // failure returns an empty string.
    if (inflateInit(&z) != Z_OK) return QString();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compactado.constData()));
    z.avail_in = static_cast<uInt>(compactado.size());
    char bloco[16384];
    int rc = Z_OK;
    // The output is drained in 16 KiB blocks until inflate stops returning Z_OK; only Z_STREAM_END
    // counts as success, and truncated or corrupt data gives an empty string, which callers then
    // report as a missing stored XML.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, static_cast<qsizetype>(sizeof bloco - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? Win1252::decode(saida) : QString();
}

// Opens the stored row of a note key on the channel; false when there is none.
bool consultar(const QString& sql, const QMap<QString, QString>& pares, const QString& prefixo) {
    // The four values are bound in the order the placeholders appear in the query, Filial filling
    // :fg; a pair missing from the command binds an empty string.
    Envia_Parametro(sql, 1);
    Instr_SQL(kCanal, 1, SQL_INTEIRO, pares.value(prefixo + QStringLiteral("Filial")));
    Instr_SQL(kCanal, 0, SQL_INTEIRO, pares.value(prefixo + QStringLiteral("Nota")));
    Instr_SQL(kCanal, 0, SQL_INTEIRO, pares.value(prefixo + QStringLiteral("Tipo")));
    Instr_SQL(kCanal, 0, SQL_TEXTO, pares.value(prefixo + QStringLiteral("Serie")));
    Exec_SQL(kCanal, EXEC_ABRIR);
    // True when opening the query yields at least one row; the row stays current on the channel
    // for coluna to read.
    return !Exec_SQL(kCanal, EXEC_EOF);
}

QString coluna(const char* nome) {
    // Reads a column by the alias the query gave it from the channel's current row.
    return Ret_ParametroPChar(kCanal, QString::fromLatin1(nome));
}

QString descricaoChave(const QMap<QString, QString>& pares, const QString& prefixo) {
    return QStringLiteral("Filial %1 Nota %2 Tipo %3 Série %4")
        .arg(pares.value(prefixo + QStringLiteral("Filial")), pares.value(prefixo + QStringLiteral("Nota")),
             pares.value(prefixo + QStringLiteral("Tipo")), pares.value(prefixo + QStringLiteral("Serie")));
}

bool danfe(const QMap<QString, QString>& pares, quorimp::Recibo& recibo, QString& nome, QString& erro) {
    const QString prefixo = QStringLiteral("CQuorNFCELCT_");
    if (!consultar(QStringLiteral(
                       "select n.lct_xml as xml, n.lct_chave_nfe as chave, n.lct_protocolo_transmissao as "
                       "protocolo, n.lct_dt_processamento as dt, n.lct_hr_processamento as hr, "
                       "coalesce(n1.lct_nfce_qrcode, '') as qrcode from nfcelct n left join nfcelct1 n1 "
                       "using (lct_fg, lct_tipo, lct_nota, lct_serie) where n.lct_fg=:fg and "
                       "n.lct_nota=:nota and n.lct_tipo=:tipo and n.lct_serie=:serie"),
                   pares, prefixo)) {
        erro = QStringLiteral("NFC-e não localizada: ") + descricaoChave(pares, prefixo);
        return false;
    }
    quorimp::DadosNFCe d;
    // Every column is read into d before DanfeNFCe runs, because the query-address callback reuses
    // the channel and would replace this row.
    d.xml = textoArmazenado(coluna("xml"));
    d.chave = coluna("chave");
    d.qrcode = coluna("qrcode");
    d.protocolo = coluna("protocolo");
    // The authorisation date is "date time" only when a processing date is stored; otherwise it
    // stays empty.
    if (!coluna("dt").isEmpty())
        d.dataAutorizacao = (coluna("dt") + QLatin1Char(' ') + coluna("hr")).trimmed();
    // Tested after decompression, so a stored text that fails to inflate is reported the same way
    // as no XML.
    if (d.xml.trimmed().isEmpty()) {
        erro = QStringLiteral("NFC-e sem XML armazenado: ") + descricaoChave(pares, prefixo);
        return false;
    }
    // A 3.10 note keeps no query address: the site's table of the states' addresses has it.
    d.urlConsulta = [](const QString& uf, int ambiente, const QString& versao) {
        // Looked up by state, environment number and layout version; no matching row gives an
        // empty address, and DanfeNFCe then prints no query line.
        Envia_Parametro(QStringLiteral("select nfc_url_web from nfceparuf where nfc_uf=:uf and "
                                       "nfc_ambiente=:amb and nfc_versao=:versao"),
                        1);
        Instr_SQL(kCanal, 1, SQL_TEXTO, uf);
        Instr_SQL(kCanal, 0, SQL_INTEIRO, QString::number(ambiente));
        Instr_SQL(kCanal, 0, SQL_TEXTO, versao);
        Exec_SQL(kCanal, EXEC_ABRIR);
        return Exec_SQL(kCanal, EXEC_EOF) ? QString() : coluna("nfc_url_web").trimmed();
    };
    // The spool files are named after the key, or after the note number when no key is stored, so
    // printing the same note again overwrites its earlier files.
    nome = QStringLiteral("danfe_nfce_") +
           (d.chave.isEmpty() ? pares.value(prefixo + QStringLiteral("Nota")) : d.chave);
    return quorimp::DanfeNFCe(d, recibo, erro);
}

// Extract kind 0: the sale's; 1: its cancellation's.
bool extrato(const QMap<QString, QString>& pares, quorimp::Recibo& recibo, QString& nome, QString& erro) {
    const QString prefixo = QStringLiteral("CQuorSATLCT_");
    const QString tipoExtrato = pares.value(prefixo + QStringLiteral("TipoExtrato"));
    const bool cancelamento = tipoExtrato == QLatin1String("1");
    // Only "0" and "1" are accepted; any other value, including a missing one, fails before the
    // database is queried.
    if (!cancelamento && tipoExtrato != QLatin1String("0")) {
        erro = QStringLiteral("Tipo de extrato não disponível: ") + tipoExtrato;
        return false;
    }
    if (!consultar(QStringLiteral(
                       "select lct_chave_cfe as chave, lct_numero_cfe as numero, lct_xml_cfe as xml, "
                       "lct_assinatura_qrcode as assinatura, lct_id_sat as id_sat, lct_dest_cpf_cnpj as "
                       "documento, lct_dest_nome as nome, lct_chave_cfe_cancelamento as chave_canc, "
                       "lct_numero_cfe_cancelamento as numero_canc, lct_xml_cfe_cancelamento as xml_canc, "
                       "lct_assinatura_qrcode_cancelamento as assinatura_canc from satlct where lct_fg=:fg "
                       "and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie"),
                   pares, prefixo)) {
        erro = QStringLiteral("CF-e S@T não localizado: ") + descricaoChave(pares, prefixo);
        return false;
    }
    quorimp::DadosCFe d;
    d.xml = textoArmazenado(coluna("xml"));
    d.chave = coluna("chave");
    d.numero = coluna("numero").toInt();
    d.assinaturaQRCode = textoArmazenado(coluna("assinatura"));
    d.idSat = coluna("id_sat").toInt();
    d.cpfCnpjConsumidor = coluna("documento");
    d.nomeConsumidor = coluna("nome");
    d.xmlCancelamento = textoArmazenado(coluna("xml_canc"));
    d.chaveCancelamento = coluna("chave_canc");
    d.numeroCancelamento = coluna("numero_canc").toInt();
    d.assinaturaCancelamento = textoArmazenado(coluna("assinatura_canc"));
    // Both flags are true only for "-1"; any other value, including absent, means false.
    d.homologacao = pares.value(prefixo + QStringLiteral("Homologacao")) == QLatin1String("-1");
    d.reimpressao = pares.value(prefixo + QStringLiteral("bReimpressao")) == QLatin1String("-1");
    // A sale's extract needs only the sale XML; a cancellation's needs both XMLs.
    if (d.xml.trimmed().isEmpty() || (cancelamento && d.xmlCancelamento.trimmed().isEmpty())) {
        erro = (cancelamento ? QStringLiteral("CF-e S@T sem XML de cancelamento armazenado: ")
                             : QStringLiteral("CF-e S@T sem XML armazenado: ")) +
               descricaoChave(pares, prefixo);
        return false;
    }
    nome = (cancelamento ? QStringLiteral("extrato_sat_cancelamento_") : QStringLiteral("extrato_sat_")) +
           (d.chave.isEmpty() ? pares.value(prefixo + QStringLiteral("Nota")) : d.chave);
    return cancelamento ? quorimp::ExtratoCancelamentoCFe(d, recibo, erro)
                        : quorimp::ExtratoCFe(d, recibo, erro);
}

// ---- the printer's port ------------------------------------------------------------------------

QString enviarArquivo(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    // Opened in append mode so a printer device or an ordinary file both take the bytes; a short
    // write counts as a failure.
    if (!f.open(QIODevice::Append) || f.write(bytes) != bytes.size())
        return QStringLiteral("Falha ao gravar na impressora %1: %2").arg(arquivo, f.errorString());
    return QString();
}

QString enviarCups(const QString& fila, const QByteArray& bytes) {
    const QByteArray nome = fila.toUtf8();
    // A raw CUPS job: the bytes reach the queue untouched by filters. A failure at any step
    // returns CUPS's last error message.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), "QuorIMP", 0, nullptr);
    if (job <= 0)
        return QStringLiteral("Falha ao enviar à fila %1: %2")
            .arg(fila, QString::fromUtf8(cupsLastErrorString()));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, "recibo", CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData()) != IPP_STATUS_OK)
        return QStringLiteral("Falha ao enviar à fila %1: %2")
            .arg(fila, QString::fromUtf8(cupsLastErrorString()));
    return QString();
}

speed_t velocidade(int baud) {
    // Rates not listed here, such as 4800, fall back to 9600.
    switch (baud) {
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

QString enviarSerial(const QString& porta, const QByteArray& bytes) {
    // "/dev/ttyS0:19200" gives the device /dev/ttyS0 at 19200; when the text after the last ':' is
    // not a positive number, the whole string is the device and 9600 is used.
    const qsizetype doisPontos = porta.lastIndexOf(QLatin1Char(':'));
    const bool comBaud = doisPontos > 0 && porta.mid(doisPontos + 1).toInt() > 0;
    const QString dispositivo = comBaud ? porta.left(doisPontos) : porta;
    const int baud = comBaud ? porta.mid(doisPontos + 1).toInt() : 9600;
    // O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(QFile::encodeName(dispositivo).constData(), O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return QStringLiteral("Falha ao abrir a porta %1: %2")
            .arg(dispositivo, QString::fromLocal8Bit(strerror(errno)));
    termios t{};
    // The port is put in raw mode so the ESC/POS bytes pass unchanged; when the attributes cannot
    // be read, the bytes are written with the current settings.
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetospeed(&t, velocidade(baud));
        cfsetispeed(&t, velocidade(baud));
        tcsetattr(fd, TCSANOW, &t);
    }
    qsizetype enviado = 0;
    // write may send only part of the buffer, so the loop continues from where it stopped and ends
    // on an error or a zero return.
    while (enviado < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + enviado, static_cast<size_t>(bytes.size() - enviado));
        if (n <= 0) break;
        enviado += n;
    }
    // Waits until the bytes have been transmitted before closing, so the end of the job is not cut
    // off.
    tcdrain(fd);
    ::close(fd);
    if (enviado < bytes.size()) return QStringLiteral("Falha ao escrever na porta %1").arg(dispositivo);
    return QString();
}

// A network printer takes the raw bytes on TCP port 9100 ("address" or "address:port").
QString enviarRede(const QString& endereco, const QByteArray& bytes) {
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    const QString host = doisPontos > 0 ? endereco.left(doisPontos) : endereco;
    const QString servico = doisPontos > 0 ? endereco.mid(doisPontos + 1) : QStringLiteral("9100");
    const auto falha = [&](const QString& motivo) {
        return QStringLiteral("Falha ao enviar à impressora %1: %2").arg(endereco, motivo);
    };
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), servico.toUtf8().constData(), &dica, &lista) != 0 || !lista)
        return falha(QStringLiteral("endereço desconhecido"));
    // Only the first address returned by the lookup is tried.
    const int fd = ::socket(lista->ai_family, SOCK_STREAM, 0);
    if (fd < 0) {
        freeaddrinfo(lista);
        return falha(QString::fromLocal8Bit(strerror(errno)));
    }
    // A printer that is off must not hold the terminal: the connection has 5 seconds.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int rc = ::connect(fd, lista->ai_addr, lista->ai_addrlen);
    freeaddrinfo(lista);
    // A non-blocking connect reports EINPROGRESS; poll waits at most 5000 ms for the socket to
    // become writable, and a timeout leaves ETIMEDOUT as the reason.
    if (rc < 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int erro = ETIMEDOUT;
        socklen_t tam = sizeof erro;
        if (poll(&p, 1, 5000) == 1) getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam);
        rc = erro == 0 ? 0 : -1;
        errno = erro;
    }
    if (rc < 0) {
        const QString motivo = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return falha(motivo);
    }
    // Back to blocking mode so send waits for buffer space instead of failing with EAGAIN.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype enviado = 0;
    while (enviado < bytes.size()) {
        // MSG_NOSIGNAL makes a dropped connection return an error instead of raising SIGPIPE in
        // the host process.
        const ssize_t n = ::send(fd, bytes.constData() + enviado, static_cast<size_t>(bytes.size() - enviado),
                                 MSG_NOSIGNAL);
        if (n <= 0) break;
        enviado += n;
    }
    ::close(fd);
    return enviado < bytes.size() ? falha(QStringLiteral("conexão interrompida")) : QString();
}

QString enviar(const QByteArray& bytes) {
    // The prefixes are tried in this order; a port matching none of them with no address
    // configured returns an empty string, which the reply reports as printed while the job exists
    // only in the spool.
    const QString porta = estado().porta.trimmed();
    if (porta.startsWith(QLatin1String("arquivo:"))) return enviarArquivo(porta.mid(8), bytes);
    if (porta.startsWith(QLatin1String("cups:"))) return enviarCups(porta.mid(5), bytes);
    if (porta.startsWith(QLatin1String("serial:"))) return enviarSerial(porta.mid(7), bytes);
    if (porta.startsWith(QLatin1String("/dev/tty"))) return enviarSerial(porta, bytes);
    if (!estado().endereco.trimmed().isEmpty()) return enviarRede(estado().endereco.trimmed(), bytes);
    return QString();
}

QString gravarArquivo(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    // Returns the path written, or an empty string when the file cannot be written, so the reply
    // names no ESC/POS file in that case.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return arquivo;
}

QString resposta(const QList<QPair<QString, QString>>& pares) {
    // Produces the same framing lerComando reads: "@#@A=1@#@B=@#@" for the pairs A=1 and B empty.
    QString r = QString::fromLatin1(kSep);
    for (const auto& [nome, valor] : pares) r += nome + QLatin1Char('=') + valor + QString::fromLatin1(kSep);
    return r;
}

QString processar(const QString& texto) {
    QString comando;
    const QMap<QString, QString> pares = lerComando(texto, comando);
    const auto falha = [](const QString& erro) {
        return resposta({{QStringLiteral("QuorIMPResultado_Str"), erro}});
    };
    // The checks run in this order: not loaded, then a configured failure text, then a configured
    // reply, which is returned verbatim without framing.
    if (!estado().aberta) return falha(QStringLiteral("Impressora não inicializada (QuorLoadDLLFabricante)"));
    if (const QString f = config("falha"); !f.isEmpty()) return falha(f);
    if (const QString r = config("resposta"); !r.isEmpty()) return r;
    quorimp::Recibo recibo;
    QString nome, erro;
    bool ok = false;
    // Exceptions from the query or the layout become the failure reason instead of crossing the C
    // boundary into the host.
    try {
        if (comando == QLatin1String("QuorImprimirDANFE")) {
            // The library keeps no card slips or instalment slips of its own: asked for those only,
            // there is nothing to print.
            if (pares.value(QStringLiteral("QuorSoh_Vinculados")) == QLatin1String("1") ||
                pares.value(QStringLiteral("QuorSoh_Desdobra")) == QLatin1String("1"))
                return resposta({{QStringLiteral("QuorIMPResultado_Str"), QString()}});
            ok = danfe(pares, recibo, nome, erro);
        } else if (comando == QLatin1String("CQuorImprimirEXTRATO")) {
            ok = extrato(pares, recibo, nome, erro);
        } else {
            erro = QStringLiteral("Comando desconhecido: ") + comando;
        }
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    if (!ok) return falha(erro);
    const QByteArray bytes = quorimp::EscPos(recibo);
    // The spool folder beside the library is created on demand; the files are written before
    // sending, so a failed send still leaves them for inspection.
    QDir dir(QDir(pasta()).filePath(QStringLiteral("impressoes")));
    dir.mkpath(QStringLiteral("."));
    const QString escpos = gravarArquivo(dir.filePath(nome + QStringLiteral(".escpos")), bytes);
    const QString pdf = dir.filePath(nome + QStringLiteral(".pdf"));
    const QString png = dir.filePath(nome + QStringLiteral(".png"));
    quorimp::GravarPDF(recibo, pdf);
    quorimp::GravarPNG(recibo, png);
    // An empty result means the bytes were handed to the port, or that no port was configured.
    const QString envio = enviar(bytes);
    return resposta({{QStringLiteral("QuorIMPResultado_Str"), envio},
                     {QStringLiteral("QuorIMPArquivo_ESCPOS"), escpos},
                     {QStringLiteral("QuorIMPArquivo_PDF"), pdf},
                     {QStringLiteral("QuorIMPArquivo_PNG"), png}});
}

}  // namespace

// C linkage and default visibility keep the entry names unmangled and visible to the host that
// loads the library.
#define ENTRADA extern "C" __attribute__((visibility("default")))

ENTRADA unsigned char QuorLoadDLLFabricante(const unsigned char* porta, const unsigned char* endereco,
                                            std::int32_t tipo) {
    Estado& e = estado();
    e.porta = textoCurto(porta);
    e.endereco = textoCurto(endereco);
    e.tipo = tipo;
    // Any value of carregar except "0", including none at all, opens the printer; calling again
    // replaces the port, address and kind.
    e.aberta = config("carregar").trimmed() != QLatin1String("0");
    registrar(QStringLiteral("QuorLoadDLLFabricante porta=%1 endereco=%2 tipo=%3 aberta=%4")
                  .arg(e.porta, e.endereco)
                  .arg(tipo)
                  .arg(e.aberta ? 1 : 0));
    // 1 when open, 0 when refused.
    return e.aberta ? 1 : 0;
}

ENTRADA void QuorUnLoadDLLFabricante() {
    // Later QuorFormatTx calls answer "not initialised" until the library is loaded again.
    estado().aberta = false;
    registrar(QStringLiteral("QuorUnLoadDLLFabricante"));
}

// The reply is allocated here and released by QuorDllStrFree after the caller copied it.
ENTRADA char* QuorFormatTx(const char* comando) {
    // A null command is read as an empty text.
    const QString texto = Win1252::decode(QByteArray(comando ? comando : ""));
    registrar(QStringLiteral("QuorFormatTx ") + texto);
    const QByteArray r = Win1252::encode(processar(texto));
    // Copies the reply including its terminating NUL, which QByteArray keeps after its data; when
    // malloc fails the caller receives a null pointer.
    char* copia = static_cast<char*>(std::malloc(static_cast<size_t>(r.size()) + 1));
    if (copia) std::memcpy(copia, r.constData(), static_cast<size_t>(r.size()) + 1);
    return copia;
}

ENTRADA void QuorDllStrFree(char* resposta) {
    // Must receive only pointers returned by QuorFormatTx; freeing null does nothing.
    std::free(resposta);
}
