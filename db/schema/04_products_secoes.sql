-- Shelf sections of the products.
create table estsec (
  sec_secao varchar(10) not null,
  sec_descricao varchar(60) not null default '',
  primary key (sec_secao)
) engine=InnoDB default charset=latin1;
