-- NF-e issuing: the layout data of the stored NF-e records, the branch's NF-e configuration with its
-- authorised XML readers and per-terminal SSL choices, the digital certificates, the SEFAZ status
-- cache and the background processes' sessions. Passwords and codes marked "enciphered" hold the
-- module's string cipher, never the plain text.

-- nfelct1 (created with the entry notes, which read its layout version) carries the rest of the
-- record's NF-e layout data.
alter table nfelct1
  add column lct_tipo_operacao int not null default -1,
  add column lct_local_destino_operacao int not null default 1,
  add column lct_tipo_emissao int not null default 1,
  add column lct_finalidade_nfe int not null default 0,
  add column lct_chave_seguranca varchar(8) not null default '',
  add column lct_tipo_consumidor int not null default 0,
  add column lct_desoneracao_total int not null default -1;

-- NF-e configuration of a branch (environment 0 production, 1 homologation; layout version 0-3 for
-- 1.10, 2.00, 3.10, 4.00). The DANFE logo may be stored "+++++"-compressed.
create table parnfe (
  nfe_fg int not null,
  nfe_ambiente int not null default 1,
  nfe_versao int not null default 3,
  nfe_timeout int not null default 0,
  nfe_tipo_certificado int not null default 0,
  nfe_nserie_certificado varchar(100) not null default '',
  nfe_senha_certificado varchar(255) not null default '',
  nfe_emissao_certificado date null,
  nfe_validade_certificado date null,
  nfe_orientacao_danfe int not null default 1,
  nfe_impressao_danfe varchar(255) not null default '0',
  nfe_servidor_email varchar(255) not null default '',
  nfe_porta_email int not null default 0,
  nfe_tipo_conexao_email int not null default 0,
  nfe_usuario_email varchar(255) not null default '',
  nfe_senha_email varchar(255) not null default '',
  nfe_assunto_email varchar(255) not null default '',
  nfe_mensagem_email text null,
  nfe_permitir_conjugada_icms_iss char(1) not null default '0',
  nfe_permitir_puramente_iss char(1) not null default '0',
  nfe_ssllib varchar(3) not null default '0',
  nfe_sslcryptlib varchar(3) not null default '0',
  nfe_sslhttplib varchar(3) not null default '0',
  nfe_sslxmlsignlib varchar(3) not null default '0',
  nfe_ssltype varchar(3) not null default '0',
  nfe_venda_nao_presencial varchar(5) not null default '0',
  nfe_extensao_logo_danfe varchar(10) not null default '',
  nfe_logo_danfe longblob null,
  primary key (nfe_fg)
) engine=InnoDB default charset=latin1;

-- CNPJs and CPFs authorised to download the branch's NF-e XML.
create table parnfe1 (
  nfe_fg int not null,
  nfe_cpf_cnpj varchar(14) not null,
  nfe_razao varchar(100) not null default '',
  primary key (nfe_fg, nfe_cpf_cnpj)
) engine=InnoDB default charset=latin1;

-- A terminal's own SSL choices (terminal = computer name followed by the volume serial).
create table parnfeterminal (
  nfet_fg int not null,
  nfet_terminal varchar(100) not null,
  nfet_configurado tinyint not null default 0,
  nfet_instalar tinyint not null default 0,
  nfet_ssllib tinyint not null default 0,
  nfet_sslcryptlib tinyint not null default 0,
  nfet_sslhttplib tinyint not null default 0,
  nfet_sslxmlsignlib tinyint not null default 0,
  nfet_ssltype tinyint not null default 0,
  primary key (nfet_fg, nfet_terminal)
) engine=InnoDB default charset=latin1;

-- Digital certificates of a company (cd_fg 0: an A1 file, shared by every branch) or of one branch
-- (an A3 device). cd_cnpj_base is the CNPJ root (first 8 digits) or a whole CPF; the file itself is
-- kept "+++++"-compressed in cd_dados_certificado; cd_senha is enciphered.
create table certificadodigital (
  cd_fg int not null,
  cd_cnpj_base varchar(14) not null,
  cd_tipo_certificado int not null default 0,
  cd_nome_arquivo varchar(255) not null default '',
  cd_numero_serie varchar(100) not null default '',
  cd_senha varchar(255) not null default '',
  cd_dt_emissao datetime null,
  cd_dt_validade datetime null,
  cd_md5_certificado text null,
  cd_dados_certificado longblob null,
  primary key (cd_fg, cd_cnpj_base)
) engine=InnoDB default charset=latin1;

-- The last SEFAZ status of each branch and when it was obtained, shared by every terminal (the
-- check would create it when missing; created here so that no DDL runs inside its transaction).
create table if not exists nfestatussefaz (
  nss_fg smallint(4) unsigned not null default 0,
  nss_data_hora datetime default null,
  nss_cod_status smallint(3) unsigned default 0,
  primary key (nss_fg)
) engine=InnoDB;

-- Sessions of the chain's background processes (written by the program that runs them; process 56
-- is the SEFAZ status check). A zero or empty time limit means no limit.
create table quorautorun (
  qar_processo int not null,
  qar_fg_fisica int not null default 0,
  qar_terminal varchar(100) not null default '',
  qar_serial_hd varchar(20) not null default '',
  qar_tempo_limite datetime null,
  key quorautorun_processo (qar_processo)
) engine=InnoDB default charset=latin1;

-- Last execution of each background process (per terminal for the processes that keep one).
create table qarcfg (
  cfg_processo int not null,
  cfg_terminal varchar(120) not null default '',
  cfg_ultima_execucao datetime null,
  primary key (cfg_processo, cfg_terminal)
) engine=InnoDB default charset=latin1;

-- The fiscal-printer program's environment per branch (1 homologation), read by the guard that
-- keeps a homologation database from working in production.
create table paffisco_config (
  paf_fg int not null,
  paf_ambiente int not null default 1,
  primary key (paf_fg)
) engine=InnoDB default charset=latin1;
