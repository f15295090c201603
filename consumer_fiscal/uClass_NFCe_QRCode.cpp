// The QR code of layout 3.10, the query addresses of a state and the branch's CSC token.

#include <QCryptographicHash>
#include <QXmlStreamReader>

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/UtilNFe.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kSemCPF = QStringLiteral("00000000000");

// Each character of the text as two hexadecimal digits.
QString hexadecimal(const QString& texto, bool minusculas) {
    const QString h = QString::fromLatin1(texto.toLatin1().toHex());
    return minusculas ? h : h.toUpper();
}

QString dinheiro(Currency v) {
    return v.toString(2, QLatin1Char('.'));
}

}  // namespace

// ---- QR code -----------------------------------------------------------------------------------

QString Get_FusoHorarioUF(const QString& uf) {
    const QString u = uf.trimmed().toUpper();
    if (u == QLatin1String("AC")) return QStringLiteral("-05:00");
    for (const char* quatro : {"AM", "MT", "MS", "RO", "RR"})
        if (u == QLatin1String(quatro)) return QStringLiteral("-04:00");
    return QStringLiteral("-03:00");
}

bool Ler_DadosQRCode(const QString& xml, TDadosQRCode& d) {
    d = TDadosQRCode{};
    QXmlStreamReader r(xml);
    QStringList caminho;
    bool achou = false;
    QString dhEmi;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            caminho << nome;
            if (nome == QLatin1String("infNFe") && !achou) {
                achou = true;
                d.ChaveAcesso = r.attributes().value(QLatin1String("Id")).toString();
                d.ChaveAcesso.remove(QStringLiteral("NFe"), Qt::CaseInsensitive);
            }
            continue;
        }
        if (r.isEndElement()) {
            // Only the first document counts.
            if (r.name() == QLatin1String("NFe") && achou) break;
            caminho.removeLast();
            continue;
        }
        if (!r.isCharacters() || caminho.isEmpty()) continue;
        const QString pai = caminho.size() > 1 ? caminho.at(caminho.size() - 2) : QString();
        const QString nome = caminho.last();
        const QString t = r.text().toString().trimmed();
        if (pai == QLatin1String("ide") && nome == QLatin1String("tpAmb"))
            d.Homologacao = t == QLatin1String("2");
        else if (pai == QLatin1String("ide") && nome == QLatin1String("dhEmi"))
            dhEmi = t;
        else if (pai == QLatin1String("dest") &&
                 (nome == QLatin1String("CNPJ") || nome == QLatin1String("CPF")))
            d.CPFCNPJDestinatario = t;
        else if (pai == QLatin1String("enderEmit") && nome == QLatin1String("UF"))
            d.FusoHorario = Get_FusoHorarioUF(t);
        else if (pai == QLatin1String("ICMSTot") && nome == QLatin1String("vNF"))
            d.ValorNota = Currency::fromDbText(t);
        else if (pai == QLatin1String("ICMSTot") && nome == QLatin1String("vICMS"))
            d.ValorICMS = Currency::fromDbText(t);
        else if (nome == QLatin1String("DigestValue") && d.DigestValue.isEmpty())
            d.DigestValue = t;
    }
    d.DataEmissao = QDateTime::fromString(dhEmi.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return achou && !r.hasError() && d.ChaveAcesso.size() == 44;
}

QString GerarQRCode(const TDadosQRCode& d, const QString& idToken, const QString& csc, const QString& url,
                    const QString& ufTerminal) {
    const bool pr = ufTerminal == QLatin1String("PR");
    const bool ac = ufTerminal == QLatin1String("AC");
    QString p = QStringLiteral("chNFe=") + d.ChaveAcesso + QStringLiteral("&nVersao=100&tpAmb=") +
                (d.Homologacao ? QLatin1Char('2') : QLatin1Char('1'));
    if (!d.CPFCNPJDestinatario.isEmpty() && d.CPFCNPJDestinatario != kSemCPF)
        p += QStringLiteral("&cDest=") + d.CPFCNPJDestinatario;
    const QString dhEmi = d.DataEmissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + d.FusoHorario;
    p += QStringLiteral("&dhEmi=") + hexadecimal(dhEmi, pr);
    p += QStringLiteral("&vNF=") + dinheiro(d.ValorNota);
    p += QStringLiteral("&vICMS=") + dinheiro(d.ValorICMS);
    p += QStringLiteral("&digVal=") + hexadecimal(d.DigestValue, pr || ac);
    p += QStringLiteral("&cIdToken=") + idToken;
    QString hash =
        QString::fromLatin1(QCryptographicHash::hash((p + csc).toLatin1(), QCryptographicHash::Sha1).toHex());
    if (pr) hash = hash.toUpper();
    return url + p + QStringLiteral("&cHashQRCode=") + hash;
}

// ---- query addresses ---------------------------------------------------------------------------

void TClass_NFCe::GetURL(TReg_URL_Consulta& q, const char* coluna, const QString& comando, bool ignorarFalha,
                         const TURLsLidas* lidas) {
    q.URL.clear();
    const int c = Canal();
    QString url;  // the stored address; blank: the engine's
    if (lidas && lidas->lidas) {
        if (lidas->achou) url = qstrcmp(coluna, "nfc_url_web") == 0 ? lidas->web : lidas->qrcode;
    } else {
        try {
            Envia_SQL(QStringLiteral("select * from nfceparuf where nfc_uf = :uf and nfc_ambiente = :amb") +
                      QStringLiteral(" and nfc_versao = :versao"));
            MapaLinha::Valores v(c);
            v.texto(q.UF);
            v.inteiro(q.Ambiente);
            v.add(SQL_DECIMAL, Texto_ValorNFe(q.Versao));
            Exec_SQL(c, EXEC_ABRIR);
            if (!Exec_SQL(c, EXEC_EOF)) url = LC::Texto(c, QLatin1String(coluna));
        } catch (const std::exception&) {
            if (!ignorarFalha) throw;
        }
    }
    if (!url.trimmed().isEmpty()) {
        q.URL = url;
        return;
    }
    TComandoNFe cmd(comando);
    cmd.texto("CNFe_UF", q.UF)
        .inteiro("CNFe_Ambiente", q.Ambiente)
        .texto("CNFe_URL", q.URL)
        .texto("CNFe_Versao", Texto_ValorNFe(q.Versao));
    GetNFe_URL(Executar(cmd), q);
}

void TClass_NFCe::GetURL_QRCODE(TReg_URL_Consulta& q, QString& status, const TURLsLidas* lidas) {
    status = Status::kErroDefault;
    GetURL(q, "nfc_url_qrcode", QStringLiteral("CNFe_GetNFe_URL"), true, lidas);
    status.clear();
}

void TClass_NFCe::GetURL_DANFE(TReg_URL_Consulta& q, QString& status, const TURLsLidas* lidas) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("GetURL_DANFE"), [&] {
        GetURL(q, "nfc_url_web", QStringLiteral("CNFe_GetNFe_URL_DANFE"), false, lidas);
        status =
            q.URL.trimmed().isEmpty() ? QStringLiteral("URL de consulta do DANFE não localizada") : QString();
    });
}

void TClass_NFCe::GetNFe_URL(const QStringList& lista, TReg_URL_Consulta& q) const {
    q.UF = Get_ValorComando(QStringLiteral("CNFe_UF"), lista);
    q.Ambiente = LeituraCampos::InteiroEstrito(Get_ValorComando(QStringLiteral("CNFe_Ambiente"), lista));
    q.URL = Get_ValorComando(QStringLiteral("CNFe_URL"), lista);
    q.Versao = Currency::fromDbText(Get_ValorComando(QStringLiteral("CNFe_Versao"), lista),
                                    Currency::fromInteger(4));
}

// ---- CSC token ---------------------------------------------------------------------------------

void TClass_NFCe::Consultar_Token(int filial, QString& status, QString& identificador, QString& token,
                                  const TReg_ChaveNotaTipo* tabelas, bool* novasTabelas,
                                  const TReg_URL_Consulta* consultaURL, TURLsLidas* urls) {
    status = Status::kErroDefault;
    if (urls) *urls = TURLsLidas();
    Protege(QStringLiteral("Consultar_Token"), [&] {
        const int c = Canal();
        const bool comURLs = consultaURL && urls;
        // nfceparuf's key is the state, environment and version: at most one row joins.
        const auto ler = [&](bool juntarURLs) {
            QString sql = QStringLiteral("select nfce_ident_token, nfce_token");
            if (tabelas)
                sql += QStringLiteral(
                    ", exists(select 1 from lctcfop where lct_fg = :lct_fg and lct_nota = :nota and lct_tipo "
                    "= "
                    ":tipo and lct_serie = :serie and lct_codigo_participante = 0 and lct_base_oper = 0) as "
                    "novas_tabelas");
            if (juntarURLs)
                sql += QStringLiteral(
                    ", u.nfc_uf is not null as url_achada, u.nfc_url_qrcode as nfc_url_qrcode, u.nfc_url_web "
                    "as nfc_url_web "
                    "from parnfce left join nfceparuf u on u.nfc_uf = :uf and u.nfc_ambiente = :amb and "
                    "u.nfc_versao = :versao");
            else
                sql += QStringLiteral(" from parnfce");
            Envia_SQL(sql + QStringLiteral(" where nfce_fg=:fg"));
            MapaLinha::Valores v(c);  // one list, in the order the text names them
            if (tabelas) {
                v.inteiro(tabelas->FG);
                v.inteiro(tabelas->Nota);
                v.inteiro(tabelas->Tipo);
                v.texto(tabelas->Serie);
            }
            if (juntarURLs) {
                v.texto(consultaURL->UF);
                v.inteiro(consultaURL->Ambiente);
                v.add(SQL_DECIMAL, Texto_ValorNFe(consultaURL->Versao));
            }
            v.inteiro(filial);
            Exec_SQL(c, EXEC_ABRIR);
        };
        if (!comURLs) {
            ler(false);
        } else {
            // Should the URLs' part fail, the token is read alone and the URLs by their own
            // statements, each failure reported as theirs.
            try {
                ler(true);
                urls->lidas = true;
            } catch (const std::exception&) {
                ler(false);
            }
        }
        if (Exec_SQL(c, EXEC_EOF)) {
            status = QStringLiteral("Falta configurar NFC-e (KEL427 - Configurador NFC-e).");
            return;
        }
        if (tabelas && novasTabelas) *novasTabelas = LC::Inteiro(c, QStringLiteral("novas_tabelas")) != 0;
        if (urls && urls->lidas) {
            urls->achou = LC::Inteiro(c, QStringLiteral("url_achada")) != 0;
            urls->qrcode = LC::Texto(c, QStringLiteral("nfc_url_qrcode"));
            urls->web = LC::Texto(c, QStringLiteral("nfc_url_web"));
        }
        identificador = LC::Texto(c, QStringLiteral("nfce_ident_token")).left(255);
        token = LC::Texto(c, QStringLiteral("nfce_token")).left(255);
        status = identificador.isEmpty() || token.isEmpty()
                     ? QStringLiteral("Falta configurar o Token (KEL427 - Configurador NFC-e).")
                     : QString();
    });
}
