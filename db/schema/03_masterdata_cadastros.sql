-- Sellers and collaborators, banks and bank accounts, neighbourhoods and regions, countries: the
-- master data behind the code fields and the standard lookups.

create table carven (
  ven_cod_vend int not null,
  ven_nome varchar(60) not null default '',
  ven_cidade varchar(60) not null default '',
  ven_ender varchar(60) not null default '',
  ven_bairro varchar(40) not null default '',
  ven_cep varchar(10) not null default '',
  ven_cpf varchar(14) not null default '',
  ven_rg varchar(20) not null default '',
  ven_telefone varchar(20) not null default '',
  ven_dt_nascto varchar(10) not null default '',
  ven_senha varchar(40) not null default '',
  ven_user_fcia_popular varchar(40) not null default '',
  ven_pass_fcia_popular varchar(40) not null default '',
  ven_numero varchar(10) not null default '',
  ven_matricula varchar(20) not null default '',
  ven_conselho_numero varchar(20) not null default '',
  ven_uf_conselho char(2) not null default '',
  ven_operacoes_autorizado varchar(255) not null default '',
  ven_celular varchar(20) not null default '',
  ven_dt_admisao varchar(10) not null default '',
  ven_complemento varchar(40) not null default '',
  ven_fg_pertence varchar(10) not null default '',
  ven_observacao text,
  ven_tipo_comissao int not null default 0,
  ven_situacao int not null default 0,
  ven_opcao_reducao_comissao int not null default 0,
  ven_expira_senha tinyint not null default 0,
  ven_autorizar_por int not null default 0,
  ven_fg_registro int not null default 0,
  ven_vlr_alcada decimal(15,4) not null default 0,
  ven_cod_bairro varchar(10) not null default '',
  ven_autorizado_cobrir_ofertas char(1) not null default '0',
  ven_autorizado_liberar_alcada char(1) not null default '0',
  ven_exigir_troca_senha char(1) not null default '0',
  ven_dt_alteracao datetime null,
  ven_dt_expiracao datetime null,
  ven_tipo varchar(20) not null default '0',
  primary key (ven_cod_vend),
  key carven_nome (ven_nome)
) engine=InnoDB default charset=latin1;

-- Branches a collaborator serves besides the one he belongs to.
create table vinccarvenfg (
  vinc_colaborador int not null,
  vinc_filial int not null,
  primary key (vinc_colaborador, vinc_filial)
) engine=InnoDB default charset=latin1;

create table scfger (
  ger_fg int not null,
  ger_gerente_atual int not null default 0,
  ger_farmaceutico_atual int not null default 0,
  primary key (ger_fg)
) engine=InnoDB default charset=latin1;

create table scbcad (
  cad_banco int not null,
  cad_nome varchar(60) not null default '',
  cad_situacao int not null default 0,
  primary key (cad_banco)
) engine=InnoDB default charset=latin1;

create table scbcta (
  cta_fg int not null,
  cta_conta varchar(20) not null,
  cta_banco int not null,
  cta_gerente varchar(40) not null default '',
  cta_endereco varchar(60) not null default '',
  cta_agencia varchar(10) not null default '',
  cta_agenciadigito varchar(2) not null default '',
  cta_nome varchar(60) not null default '',
  cta_bairro varchar(40) not null default '',
  cta_telefone varchar(20) not null default '',
  cta_cel_gerente varchar(20) not null default '',
  cta_data_abertura varchar(10) not null default '',
  cta_data_vcto_limite varchar(10) not null default '',
  cta_conta_complementar varchar(20) not null default '',
  cta_cidade int not null default 0,
  cta_limite decimal(15,4) not null default 0,
  cta_saldo_inic decimal(15,4) not null default 0,
  cta_situacao tinyint not null default 0,
  cta_seq_deb_aut int not null default 0,
  cta_fg_proprietaria int not null default 0,
  cta_fg_pertence varchar(10) not null default '',
  cta_transporte_valores char(1) not null default '0',
  primary key (cta_fg, cta_conta, cta_banco)
) engine=InnoDB default charset=latin1;

create table cadbai (
  bai_codigo int not null,
  bai_cidade int not null,
  bai_nome varchar(60) not null default '',
  bai_perc_vda decimal(15,4) not null default 0,
  bai_perc_trn decimal(15,4) not null default 0,
  bai_perc_rec decimal(15,4) not null default 0,
  bai_com_fix_vda decimal(15,4) not null default 0,
  bai_com_fix_trn decimal(15,4) not null default 0,
  bai_com_fix_rec decimal(15,4) not null default 0,
  BAI_TX_ENTR_VDA decimal(15,4) not null default 0,
  BAI_TX_ENTR_TRN decimal(15,4) not null default 0,
  BAI_SITUACAO int not null default 0,
  bai_regiao int not null default 0,
  primary key (bai_codigo, bai_cidade)
) engine=InnoDB default charset=latin1;

create table carcidreg (
  reg_codigo int not null,
  reg_cidade int not null,
  reg_regiao varchar(60) not null default '',
  reg_situacao int not null default 0,
  primary key (reg_codigo, reg_cidade)
) engine=InnoDB default charset=latin1;

create table cadpais (
  pais_codigo int not null,
  pais_nome varchar(60) not null default '',
  pais_abv varchar(10) not null default '',
  primary key (pais_codigo)
) engine=InnoDB default charset=latin1;
