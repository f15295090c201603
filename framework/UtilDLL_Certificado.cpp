/*
 * Reads and writes one integer of the point-of-sale status file, opening a fresh TIniFile on each
 * call. Also builds certificate folder and file names. Get_PastaCertificado normalises the base
 * folder with comBarra and creates each missing level it adds, reporting through Mensagem and
 * returning "" on failure.
 */
#include "framework/UtilDLL_Certificado.h"

#include <QDir>

#include "framework/IniFile.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

TIniFile statusPdv() {
    return TIniFile(QDir(Host_PastaPrograma()).filePath(QStringLiteral("StatusPDV.ini")));
}

const QString kSecaoEcf = QStringLiteral("Status_ECF");
const QString kChaveGT = QStringLiteral("ChangedVlrMovtoByGT");

// Folders given the Windows way ("C:\...\", "Certificado\") are the same folders here.
QString comBarra(QString pasta) {
    pasta.replace(u'\\', u'/');
    // Example: "C:\dados" becomes "C:/dados/"; an empty folder stays empty, so the result is
    // relative to the working folder.
    if (!pasta.isEmpty() && !pasta.endsWith(u'/')) pasta += u'/';
    return pasta;
}

void avisaFalhaPasta(const QString& pasta) {
    Mensagem(0, QStringLiteral("Não foi possível criar pasta ") + pasta, 0, 0);
}

}  // namespace

QString Extrai_Digitos(const QString& texto) {
    return Filtra_Numeros(texto);
}

void Grava_ChangedVlrMovtoByGT(std::uint8_t valor) {
    statusPdv().WriteInteger(kSecaoEcf, kChaveGT, valor);
}

int Le_ChangedVlrMovtoByGT() {
    return statusPdv().ReadInteger(kSecaoEcf, kChaveGT, 0);
}

QString Get_PastaCertificado(const QString& pastaBase, const QString& subPasta) {
    QString pasta = comBarra(pastaBase) + QStringLiteral("Certificado/");
    // mkdir makes only the last level, so a missing base folder makes this fail.
    if (!QDir(pasta).exists() && !QDir().mkdir(pasta)) {
        avisaFalhaPasta(pasta);
        return QString();
    }
    if (!subPasta.isEmpty()) {
        pasta = comBarra(pasta + subPasta);
        if (!QDir(pasta).exists() && !QDir().mkdir(pasta)) {
            avisaFalhaPasta(pasta);
            return QString();
        }
    }
    return pasta;
}

QString Get_IdCertificado(const QString& cnpjCpf) {
    const QString digitos = Extrai_Digitos(cnpjCpf);
    // Example: "12.345.678/0001-90" has 14 digits and gives "12345678"; an 11-digit CPF comes back
    // whole.
    return digitos.size() > 13 ? digitos.left(8) : digitos;
}

QString Get_NomeArquivoCertificado(const QString& identificador) {
    return QStringLiteral("cd_") + identificador + QStringLiteral(".pfx");
}

void Init_OpcoesCertificado(TOpcoesCertificado& opcoes) {
    opcoes.flags.fill(0);
}
