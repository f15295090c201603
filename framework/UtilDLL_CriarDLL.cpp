/*
 * Launches a module library after a chain of checks and keeps what the launch log needs. Before
 * anything else, CriarDLL records the module, file path and entry name in a file-wide Lancamento,
 * so Grava_Log_CriarDLL can name the launch when a later step throws. It then refuses an outdated
 * purchases module, a module whose window is already open and, unless pularAcesso is set, a user
 * without access. Only then does carregaEChama load the file and call its entry. Refusals go to
 * the user through Mensagem; exceptions go only to the log.
 */
#include "framework/UtilDLL_CriarDLL.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>
#include <cstring>
#include <exception>

#include "framework/Apresentador.h"
#include "framework/BibliotecaDinamica.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

// What the launch log names for the launch in progress.
struct Lancamento {
    QString modulo;
    QString caminho;
    QString entrada;
};

Lancamento& atual() {
    static Lancamento l;
    return l;
}

QString nomeModulo(const QString& codigo) {
    // Drops the last character: "ZOR410P" gives "ZOR410", which is used for the entry name, the
    // window class and the access check.
    return codigo.left(codigo.size() - 1);
}

QString arquivoModulo(const QString& codigo) {
    return TBibliotecaDinamica::Arquivo(codigo);
}

// The block of programs that guards the module, by the rows of the access table; empty for the
// module's own name.
struct Bloco {
    const char* contem;
    int opcao;  // -1 any
    const char* bloco;
};
// Scanned in order, and the first row whose text is in the code and whose option matches wins.
// "MRQ405P" with reservado1 3 is checked against "MRQ408"; any code containing "WYN420P1" is
// checked against "WYN420" whatever the option.
constexpr Bloco kBlocos[] = {
    {"MRQ405", 1, "MRQ406"}, {"MRQ405", 3, "MRQ408"}, {"MRQ405", 4, "MRQ409"}, {"WYN420P1", -1, "WYN420"},
    {"MRQ405", 5, "MRQ404"}, {"MRQ405", 6, "MRQ403"}, {"MRQ405", 7, "MRQ402"}, {"MRQ405", 8, "MRQ401"},
};

QString semAcesso(const QString& complemento) {
    return QStringLiteral("Usuário ") + ParametrosHost::UsuarioLogado() + complemento;
}

// Rights of the fiscal-coupon programme, asked of "nix421": flag 18 for BEJ426, 19 for BEJ415.
bool acessoNix421(const QString& codigo) {
    TReg_Acesso direitos{};
    Get_Acesso(direitos, 1, QStringLiteral("nix421"), 0);
    bool ok = true;
    // flags is zero-based, so index 17 is flag 18; a code containing both names needs both flags.
    if (codigo.contains(QLatin1String("BEJ426"))) ok = ok && direitos.flags[17];
    if (codigo.contains(QLatin1String("BEJ415"))) ok = ok && direitos.flags[18];
    return ok;
}

// "" when the user may open the module, else the refusal.
QString verificaAcesso(const QString& modulo, const TReg_ParametrosModulo& parametros) {
    const QString codigo = modulo.toUpper();
    const int opcao = parametros.reservado1;
    for (const Bloco& b : kBlocos) {
        // A table match returns at once, so a matched module is never also checked by its own name
        // or by the BEJ rule.
        if (!codigo.contains(QLatin1String(b.contem)) || (b.opcao >= 0 && b.opcao != opcao)) continue;
        const QString bloco = QLatin1String(b.bloco);
        return Verifica_Programa(1, bloco, parametros)
                   ? QString()
                   : semAcesso(QStringLiteral(" sem acesso a este Bloco de Programa - ") + bloco);
    }
    const QString modo = Win1252::decode(parametros.modo.bytes());
    // These two programs, opened in mode "--NIX426", answer to the nix421 rights instead of their
    // own program block.
    if ((codigo.contains(QLatin1String("BEJ415")) || codigo.contains(QLatin1String("BEJ426"))) &&
        modo == QLatin1String("--NIX426"))
        return acessoNix421(codigo)
                   ? QString()
                   : semAcesso(QStringLiteral(
                         " sem acesso a este Bloco de Programa. Verificar Guia 4 e 5(NIX421)"));
    return Verifica_Programa(1, nomeModulo(modulo), parametros)
               ? QString()
               : semAcesso(QStringLiteral(" sem acesso a este Bloco de Programa - ") + modulo);
}

void recusa(const QString& mensagem) {
    Mensagem(0, mensagem, 0, 0);
}

// Loads, calls and unloads the library; refusals are shown. Raises what the entry raises.
void carregaEChama(TReg_RetornoModulo& retorno, const TReg_ParametrosModulo& parametros,
                   const QString& modulo) {
    Lancamento& l = atual();
    // A non-empty answer from CheckFile means the file is refused.
    if (!CheckFile(l.caminho).isEmpty()) {
        recusa(QStringLiteral("Vinculo Dinâmico ") + l.caminho + QStringLiteral(" nao Localizado"));
        return;
    }
    TBibliotecaDinamica biblioteca;
    if (!biblioteca.CarregarArquivo(l.caminho)) {
        recusa(QStringLiteral("DLL: ") + l.caminho + QStringLiteral(" não encontrada"));
        return;
    }
    const auto criar = biblioteca.Entrada<TCriarModulo>(l.entrada.toLatin1().constData());
    if (!criar) {
        recusa(QStringLiteral("Faltando função: ") + l.entrada);
        return;
    }
    // Exceptions from the entry pass up to CriarDLL's handlers.
    criar(&retorno, parametros);
}

}  // namespace

void Grava_Log_CriarDLL(const QString& mensagem) {
    const QDate hoje = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    const QString pasta = QDir(Host_PastaPrograma()).filePath(QStringLiteral("exportacao"));
    // Logging happens only while the "exportacao" folder exists; the folder is never created here.
    if (!QDir(pasta).exists()) return;
    const QString arquivo = QDir(pasta).filePath(
        QStringLiteral("CriarDLL_log_%1_%2_%3.txt").arg(hoje.year()).arg(hoje.month()).arg(hoje.day()));
    const Lancamento& l = atual();
    const QString linha =
        QStringLiteral("%1:%2:%3 - ").arg(agora.hour()).arg(agora.minute()).arg(agora.second()) +
        l.modulo.leftJustified(10, QLatin1Char(' ')) + l.caminho + QLatin1Char(' ') + l.entrada +
        QLatin1Char(' ') + mensagem + QStringLiteral("\r\n");
    QFile f(arquivo);
    QByteArray conteudo;
    // The whole file is read and written back with the new line at its end, in Windows-1252 with
    // CRLF line ends; a file that cannot be read starts empty.
    if (f.open(QIODevice::ReadOnly)) conteudo = f.readAll();
    f.close();
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(conteudo + Win1252::encode(linha));
}

bool Janela_Aberta(const QString& classe) {
    const IApresentador* a = Apresentador();
    // Without a presenter, no window counts as open.
    return a && a->JanelaAberta(classe);
}

Currency Get_VersaoModulo(const QString& nomeModulo) {
    const QString caminho = TBibliotecaDinamica::Arquivo(nomeModulo + QLatin1Char('p'));
    if (!QFile::exists(caminho)) return Currency();
    TBibliotecaDinamica biblioteca;
    if (!biblioteca.CarregarArquivo(caminho)) return Currency();
    const auto* versao = biblioteca.Entrada<const char*>("mrq_versao_arquivo");
    const QStringList partes = versao ? QString::fromLatin1(versao).split(QLatin1Char('.')) : QStringList();
    if (partes.size() < 2) return Currency();
    return Currency::parse(partes[0] + QLatin1Char('.') + partes[1]).value_or(Currency());
}

bool Modulo_Desatualizado() {
    // A missing file or version gives 0, which is below 2.1, so it counts as out of date.
    return Get_VersaoModulo(QStringLiteral("ZOR410")) < Currency::parse(u"2.1").value();
}

void CriarDLL(TReg_RetornoModulo& retorno, const TReg_ParametrosModulo& parametros, const QString& modulo,
              int, bool pularAcesso, int) {
    // Zeroes the whole result first, so every refusal and failure below returns it all zero.
    std::memset(static_cast<void*>(&retorno), 0, sizeof retorno);
    Lancamento& l = atual();
    // Set before the try, so a log line written by a handler names this launch.
    l.modulo = modulo;
    l.caminho = arquivoModulo(modulo);
    l.entrada = QStringLiteral("criar_") + nomeModulo(modulo).toLower();
    try {
        if (modulo.toUpper() == QLatin1String("ZOR410P") && Modulo_Desatualizado()) {
            recusa(
                QStringLiteral("O programa \"Compras por Cliente\" está desatualizado, por favor entre em "
                               "contato com a Vexo-Quorvel."));
            return;
        }
        // The window class is "TF" plus the name without its last character, e.g. "TFZOR410" for
        // "ZOR410P".
        if (Janela_Aberta(QStringLiteral("TF") + nomeModulo(modulo))) {
            recusa(QStringLiteral("Programa ") + modulo + QStringLiteral(" já esta ativo em seu Computador"));
            return;
        }
        if (!pularAcesso) {
            const QString recusado = verificaAcesso(modulo, parametros);
            if (!recusado.isEmpty()) {
                recusa(recusado);
                return;
            }
        }
        carregaEChama(retorno, parametros, modulo);
    } catch (const Exception& e) {
        Grava_Log_CriarDLL(e.Message());
    } catch (const std::exception& e) {
        Grava_Log_CriarDLL(QString::fromUtf8(e.what()));
    } catch (...) {
        Grava_Log_CriarDLL(QStringLiteral("Falha desconhecida"));
    }
}
